#include "platformui/messageboxprompter.h"

#include "platformui/windowowner.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace bw {

PromptAnswer MessageBoxPrompter::prompt(PromptKind kind, const QString& text, PromptButtons buttons,
                                        const QString& title)
{
    // The box belongs to the window the user works in (also when it follows
    // another box at once), in front of it and blocking it alone.
    QMessageBox box(workingWindow(m_parent));
    box.setWindowModality(Qt::WindowModal);
    switch (kind) {
    case PromptKind::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptKind::Information: box.setIcon(QMessageBox::Information); break;
    case PromptKind::Question: box.setIcon(QMessageBox::Question); break;
    }
    box.setWindowTitle(title.isEmpty() ? defaultPromptTitle(kind) : title);
    // The program's texts break lines with a carriage return; the box breaks at \n.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Texts may quote what a user typed or a server answered: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    // A short text makes a narrow box whose title the window manager cuts
    // ("Info…tion"): the box is at least as wide as its title with the title
    // bar's buttons beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wholeTitleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());

    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ignore = nullptr;
    switch (buttons) {
    case PromptButtons::Cancel:
        cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        break;
    case PromptButtons::Ok:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoDefaultNo:
        yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        break;
    case PromptButtons::OkCancel:
    case PromptButtons::OkCancelDefaultCancel:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        break;
    case PromptButtons::YesCancel:
    case PromptButtons::YesCancelDefaultCancel:
        yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        break;
    case PromptButtons::YesNoIgnore:
    case PromptButtons::YesNoIgnoreDefaultNo:
        yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        ignore = box.addButton(QStringLiteral("&Ignorieren"), QMessageBox::RejectRole);
        break;
    }
    if (ignore)
        box.setEscapeButton(ignore);
    else if (cancel)
        box.setEscapeButton(cancel);
    else if (no)
        box.setEscapeButton(no);
    else if (ok)
        box.setEscapeButton(ok);
    if (defaultsToHarmless(buttons))
        box.setDefaultButton(no ? no : cancel);
    else
        box.setDefaultButton(ok ? ok : yes ? yes : cancel);
    // In front and with the keyboard also when it follows another box at
    // once, before the window system has given the activation back.
    comeToFront(box);
    box.exec();

    auto clicked = box.clickedButton();
    if (clicked == ok && ok)
        return PromptAnswer::Ok;
    if (clicked == yes && yes)
        return PromptAnswer::Yes;
    if (clicked == no && no)
        return PromptAnswer::No;
    if (ignore)
        return PromptAnswer::Ignore;
    if (no)
        return PromptAnswer::No;
    if (buttons == PromptButtons::Ok)
        return PromptAnswer::Ok;
    return PromptAnswer::Cancel;
}

} // namespace bw

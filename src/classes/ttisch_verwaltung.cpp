/*
 * Edits a working copy of the class page's table names. Each showing copies plattenlist into the
 * list, and the name field either renames the highlighted table or adds a new one. Übernehmen
 * writes the whole list back to plattenlist before accepting, while Zurück drops the changes.
 * Gruppen/Phasen zuweisen writes the working list to the database for the current class at once,
 * whether or not it is taken over. selectedTable decides between renaming and adding, and
 * newTableMode puts the dialog back into adding.
 */
#include "classes/ttisch_verwaltung.h"

#include "controls/listchoice.h"
#include "controls/uibuttons.h"
#include "data/classrecords.h"
#include "platform/pagestate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace bw {

Ttisch_verwaltung::Ttisch_verwaltung(QWidget* parent, Prompter& prompter, std::function<QSqlDatabase()> database,
                                     const int& aktuelleKID)
    : QDialog(parent), m_prompter(prompter), m_database(std::move(database)), m_kid(aktuelleKID)
{
    setObjectName(QStringLiteral("tisch_verwaltung"));
    setWindowTitle(QStringLiteral("Tische verwalten"));
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Verfügbare Tische"), this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    left->addWidget(ListBox1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    StaticText1 = new QLabel(QStringLiteral("Tischname"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    right->addWidget(StaticText1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    right->addWidget(Edit1);
    // Each button is added to the right column when it is made, so the order of the make calls is
    // the order on screen.
    auto make = [&](const char* name, const QString& caption) {
        auto* b = new TuiButton(this, QLatin1String(name), caption);
        right->addWidget(b);
        return b;
    };
    uiButton2 = make("uiButton2", QStringLiteral("Name ändern"));
    uiButton4 = make("uiButton4", QStringLiteral("Neuer Tisch"));
    uiButton5 = make("uiButton5", QStringLiteral("Tisch löschen"));
    uiButton5->setEnabled(false);
    uiButton6 = make("uiButton6", QStringLiteral("Gruppen/Phasen zuweisen"));
    right->addStretch();
    uiButton1 = make("uiButton1", QStringLiteral("Übernehmen"));
    uiButton3 = make("uiButton3", QStringLiteral("Zurück"));
    layout->addLayout(right);

    // The name field shows the table the list highlights, whatever moved it
    // there; a click goes on to the field, the arrow keys stay in the list.
    connect(new ListChoice(ListBox1), &ListChoice::chosen, this, &Ttisch_verwaltung::ListBox1Click);
    connect(ListBox1, &QListWidget::itemClicked, Edit1, [this] { Edit1->setFocus(); });
    connect(Edit1, &QLineEdit::returnPressed, this, &Ttisch_verwaltung::Edit1Return);
    connect(uiButton2, &TuiButton::OnClick, this, &Ttisch_verwaltung::uiButton2Click);
    connect(uiButton4, &TuiButton::OnClick, this, &Ttisch_verwaltung::uiButton4Click);
    connect(uiButton1, &TuiButton::OnClick, this, &Ttisch_verwaltung::uiButton1Click);
    connect(uiButton3, &TuiButton::OnClick, this, &Ttisch_verwaltung::uiButton3Click);
    connectGuarded(uiButton6, &TuiButton::OnClick, this, m_prompter, [this] { uiButton6Click(); });
}

void Ttisch_verwaltung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing recopies plattenlist, so edits that were not taken over at the last closing are
    // gone.
    FormActivate();
}

// Both the current row and the selection are cleared, so selectedTable gives none and the next
// applied name is added.
void Ttisch_verwaltung::newTableMode()
{
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
    Edit1->clear();
    uiButton2->SetCaption(QStringLiteral("Neu aufnehmen"));
    StaticText1->setText(QStringLiteral("Neuer Tisch:"));
    uiButton5->setEnabled(false);
    Edit1->setFocus();
}

void Ttisch_verwaltung::FormActivate()
{
    ListBox1->clear();
    Edit1->clear();
    // Without plattenlist the list starts empty.
    if (plattenlist) {
        for (int i = 0; i < plattenlist->count(); ++i)
            ListBox1->addItem(plattenlist->item(i)->text());
    }
    newTableMode();
}

// Switches to renaming the highlighted table; with no current item the dialog stays as it is.
void Ttisch_verwaltung::ListBox1Click()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    Edit1->setText(item->text());
    uiButton2->SetCaption(QStringLiteral("Name ändern"));
    StaticText1->setText(QStringLiteral("Tisch bearbeiten:"));
    uiButton5->setEnabled(false);
}

QListWidgetItem* Ttisch_verwaltung::selectedTable() const
{
    QListWidgetItem* item = ListBox1->currentItem();
    // A current item that is no longer selected counts as none, as after newTableMode.
    return item && item->isSelected() ? item : nullptr;
}

void Ttisch_verwaltung::uiButton4Click()
{
    newTableMode();
}

bool Ttisch_verwaltung::uiButton2Click()
{
    // Only a wholly empty field is refused; spaces pass, and duplicate names are not checked.
    if (Edit1->text().isEmpty()) {
        m_prompter.information(QStringLiteral("Bitte geben sie dem Tisch einen \"Namen\"."));
        return false;
    }
    // The class page is marked changed for each applied name, before plattenlist itself is
    // touched.
    if (klassenchange)
        klassenchange();
    if (QListWidgetItem* selected = selectedTable())
        selected->setText(Edit1->text());
    else
        ListBox1->addItem(Edit1->text());
    return true;
}

void Ttisch_verwaltung::Edit1Return()
{
    // The button keeps the name, so a second press adds it again; names typed
    // one after another with Enter each stand alone.
    const bool adding = !selectedTable();
    // adding is read before the name is applied; in renaming mode the field keeps the new name.
    if (uiButton2Click() && adding)
        Edit1->clear();
}

void Ttisch_verwaltung::uiButton1Click()
{
    if (plattenlist) {
        // plattenlist is replaced entry by entry, in the order of the working list.
        plattenlist->clear();
        for (int i = 0; i < ListBox1->count(); ++i)
            plattenlist->addItem(ListBox1->item(i)->text());
    }
    accept();
}

// Closing with Zurück leaves plattenlist untouched.
void Ttisch_verwaltung::uiButton3Click()
{
    reject();
}

void Ttisch_verwaltung::uiButton6Click()
{
    // The working list as it stands is assigned, including names not yet taken over.
    QStringList tables;
    for (int i = 0; i < ListBox1->count(); ++i)
        tables << ListBox1->item(i)->text();
    const int written = assignTablesToGroups(m_database(), m_kid, tables);
    // written is the count that assignTablesToGroups returns; a count of 1 picks the singular
    // message.
    m_prompter.information(written == 1 ? QStringLiteral("Es wurde 1 Tischzuweisung gespeichert.")
                                        : QStringLiteral("Es wurden %1 Tischzuweisungen gespeichert.").arg(written));
}

} // namespace bw

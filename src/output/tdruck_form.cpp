/*
 * Builds the print-size dialog from two button groups. The five size entries have their texts
 * rewritten from sheet estimates; the two orientation entries carry ids 0 and 1. Every orientation
 * change, each fillEntries call and each showing goes through writeEntries. writeEntries asks the
 * installed estimator, or koprint::estimateSheets when none is set, for each size in the current
 * orientation. The caller reads the choice back through size() and orientation() once exec
 * returns.
 */
#include "output/tdruck_form.h"

#include "controls/uibuttons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bw {

namespace {

// The number of size entries, with button ids 0 to 4; writeEntries loops over the same count.
constexpr int kSizes = 5;

} // namespace

Tdruck_form::Tdruck_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("druck_form"));
    setWindowTitle(QStringLiteral("Drucken"));
    setWindowModality(Qt::WindowModal);

    RadioGroup1 = new QGroupBox(QStringLiteral("Druckgröße"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* sizes = new QVBoxLayout(RadioGroup1);
    // The size buttons get no text here; writeEntries writes it. Each button's id equals its
    // index.
    m_sizes = new QButtonGroup(RadioGroup1);
    for (int i = 0; i < kSizes; ++i) {
        auto* entry = new QRadioButton(RadioGroup1);
        entry->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        m_sizes->addButton(entry, i);
        sizes->addWidget(entry);
    }

    RadioGroup2 = new QGroupBox(QStringLiteral("Druckformat"), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    auto* formats = new QHBoxLayout(RadioGroup2);
    m_formats = new QButtonGroup(RadioGroup2);
    const QStringList formatNames{QStringLiteral("Hochformat"), QStringLiteral("Querformat")};
    for (int i = 0; i < formatNames.size(); ++i) {
        auto* entry = new QRadioButton(formatNames[i], RadioGroup2);
        entry->setObjectName(QStringLiteral("RadioGroup2_%1").arg(i));
        m_formats->addButton(entry, i);
        formats->addWidget(entry);
    }
    // Portrait is preselected so that orientation() always finds a checked button. The size group
    // has nothing checked until setSize, so size() gives -1 before the first showing.
    m_formats->button(0)->setChecked(true);
    // idToggled fires for the button losing its check and for the one gaining it. Filtering on
    // checked rewrites the entries once per change.
    connect(m_formats, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroup2Click();
    });

    uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("Drucken"));
    uiButton1->SetModalResult(QDialog::Accepted);
    uiButton1->SetDefault(true);
    uiButton2 = new TuiButton(this, QStringLiteral("uiButton2"), QStringLiteral("Abbrechen"));
    uiButton2->SetModalResult(QDialog::Rejected);
    uiButton2->SetCancel(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(uiButton1);
    buttons->addWidget(uiButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(RadioGroup2);
    layout->addLayout(buttons);
    // The entries have texts even before fillEntries, taken from a default-constructed m_figures.
    writeEntries(koprint::Orientation::Portrait);
}

void Tdruck_form::fillEntries(const koprint::PlanFigures& figures)
{
    m_figures = figures;
    Tag = int(figures.kind);
    writeEntries(koprint::Orientation::Portrait);
}

int Tdruck_form::size() const
{
    // QButtonGroup::checkedId returns -1 when no size is checked.
    return m_sizes->checkedId();
}

koprint::Orientation Tdruck_form::orientation() const
{
    return m_formats->checkedId() == 1 ? koprint::Orientation::Landscape : koprint::Orientation::Portrait;
}

void Tdruck_form::setSize(int size)
{
    // A size with no button, such as -1 or 5, is ignored and leaves the selection as it was.
    if (QAbstractButton* entry = m_sizes->button(size))
        entry->setChecked(true);
}

void Tdruck_form::setOrientation(koprint::Orientation orientation)
{
    m_formats->button(int(orientation))->setChecked(true);
}

QString Tdruck_form::entryText(int size) const
{
    const QAbstractButton* entry = m_sizes->button(size);
    return entry ? entry->text() : QString();
}

void Tdruck_form::showEvent(QShowEvent* event)
{
    // When portrait is already checked, setChecked emits no idToggled. The explicit call below
    // therefore ensures the entries are rewritten.
    setSize(2);
    setOrientation(koprint::Orientation::Portrait);
    // The selection made here counts as a change: the entries follow it.
    RadioGroup2Click();
    QDialog::showEvent(event);
}

void Tdruck_form::RadioGroup2Click()
{
    writeEntries(orientation());
}

void Tdruck_form::writeEntries(koprint::Orientation orientation)
{
    for (int i = 0; i < kSizes; ++i) {
        const koprint::SheetEstimate estimate =
            m_estimator ? m_estimator(i, orientation) : koprint::estimateSheets(m_figures, i, orientation);
        m_sizes->button(i)->setText(koprint::sizeEntryText(i, estimate));
    }
}

} // namespace bw

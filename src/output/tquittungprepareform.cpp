/*
 * Builds the receipt print form on LayoutPrintForm, with a ten-character euro amount field, and
 * fills its fields from a player's names, club and amount.
 */
#include "output/tquittungprepareform.h"

#include "platform/germantext.h"

#include <QLineEdit>

namespace bw {

namespace {

// Room for "12345,50" and more; the amount is always shown with two decimals.
constexpr int kAmountLength = 10;

} // namespace

TQuittungPrepareForm::TQuittungPrepareForm(QWidget* parent, Services& services)
    : LayoutPrintForm(parent, services,
                      {PrintFileKind::Quittung, "QuittungPrepareForm", QStringLiteral("Quittung drucken"), "BetragEdit",
                       QStringLiteral("Betrag"), QStringLiteral("Euro"), kAmountLength,
                       QStringLiteral("Quittung drucken")})
{
    // BetragEdit is the value field the base layout created, so fill() writes the amount there.
    BetragEdit = m_value;
}

void TQuittungPrepareForm::fill(const QString& nachname, const QString& vorname, const QString& verein,
                                const QString& amount)
{
    NameEdit->setText(nachname + QStringLiteral(", ") + vorname);
    VereinEdit->setText(verein);
    // Cleared so no class from an earlier fill remains.
    KlasseEdit->clear();
    // An amount that cannot be parsed is shown as zero.
    BetragEdit->setText(german::formatAmount(german::parseNumber(amount).value_or(0)));
}

} // namespace bw

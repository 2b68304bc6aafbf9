// What kind of value a formula gives, told from the formula alone, so that a
// stored result that cannot be its value is found: a sheet saved without
// computing its formulas (a program that writes formulas without results, a
// book kept on manual calculation) carries 0 for =A2&"", which would import as
// a player named "0".
//
// Only the formula's outermost step counts, and only where it settles the
// kind whatever its operands hold: a comparison gives yes/no, "&" and the text
// functions (LEFT, UPPER, CONCATENATE, TEXT, ...) a text, arithmetic (+ - * /
// ^, a sign, %) a number, a literal its own kind; every one of them may also
// give an error value. Anything else (a reference, IF, a name, a function of
// another kind or one not known) is Unknown, and its stored result is taken
// as it stands. The precedence is Excel's: comparisons bind loosest, then
// "&", then arithmetic.
#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>
#include <utility>

namespace bw {

enum class FormulaValue { Unknown, Text, Number, Boolean };

// What a formula stores as its result.
enum class StoredResult { None, Text, Number, Boolean, Error };

// Whether a result stored as `stored` can be the value of a formula of kind
// `value`: an error always can, no result never.
bool storedResultFits(FormulaValue value, StoredResult stored);

// A formula as an .xlsx writes it (the text of <f>, "A2&\"\"").
FormulaValue formulaValueOfText(QStringView formula);

// A formula as BIFF5 or BIFF8 keeps it: its tokens in reverse Polish order.
// `sharedWith` is the cell (row, column) whose shared or array formula it
// uses (a single ptgExp token), whose kind the caller finds in the SHRFMLA or
// ARRAY record there. Tokens that do not end where their length says give
// Unknown.
struct FormulaTokens {
    FormulaValue value = FormulaValue::Unknown;
    std::optional<std::pair<quint16, quint16>> sharedWith;
};
FormulaTokens formulaValueOfTokens(QByteArrayView tokens, bool biff8);

} // namespace bw

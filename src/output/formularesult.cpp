#include "output/formularesult.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace bw {

namespace {

// The functions that give a text whatever their arguments (or an error), by
// name and by their number in BIFF's function table.
constexpr const char* kTextFunctions[] = {"BAHTTEXT", "CHAR", "CLEAN", "CONCAT", "CONCATENATE", "DOLLAR", "FIXED",
                                          "LEFT", "LEFTB", "LOWER", "MID", "MIDB", "PROPER", "REPLACE", "REPLACEB",
                                          "REPT", "RIGHT", "RIGHTB", "SUBSTITUTE", "T", "TEXT", "TEXTJOIN", "TRIM",
                                          "UNICHAR", "UPPER"};
constexpr quint16 kTextFunctionNumbers[] = {13,  14,  30,  31,  48,  111, 112, 113, 114, 115, 116,
                                            118, 119, 120, 130, 162, 207, 208, 209, 210, 336};

FormulaValue functionValue(QStringView name)
{
    for (const QLatin1StringView prefix : {QLatin1StringView("_xlfn."), QLatin1StringView("_xlws.")})
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            name = name.mid(prefix.size());
    for (const char* text : kTextFunctions)
        if (name.compare(QLatin1StringView(text), Qt::CaseInsensitive) == 0)
            return FormulaValue::Text;
    return FormulaValue::Unknown;
}

FormulaValue functionNumberValue(quint16 number)
{
    return std::find(std::begin(kTextFunctionNumbers), std::end(kTextFunctionNumbers), number) !=
                   std::end(kTextFunctionNumbers)
               ? FormulaValue::Text
               : FormulaValue::Unknown;
}

// Where what opens at `open` ("(", "{", "[", a quote) ends: the index of its
// closing character, or -1.
qsizetype closing(QStringView f, qsizetype open)
{
    const QChar first = f[open];
    if (first == u'"' || first == u'\'') {
        // A quote inside is written twice.
        for (qsizetype i = open + 1; i < f.size(); ++i)
            if (f[i] == first) {
                if (i + 1 < f.size() && f[i + 1] == first)
                    ++i;
                else
                    return i;
            }
        return -1;
    }
    const QChar last = first == u'(' ? u')' : first == u'{' ? u'}' : u']';
    int depth = 0;
    for (qsizetype i = open; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'"' || c == u'\'' || (c == u'[' && first != u'[')) {
            if ((i = closing(f, i)) < 0)
                return -1;
        } else if (c == first) {
            ++depth;
        } else if (c == last && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// The error literals, whose "/" and "?" are no operators.
constexpr const char* kErrors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA"};

// A formula without an operator outside brackets: one operand.
FormulaValue operandValue(QStringView f)
{
    if (f.isEmpty())
        return FormulaValue::Unknown;
    if (f.front() == u'"')
        return closing(f, 0) == f.size() - 1 ? FormulaValue::Text : FormulaValue::Unknown;
    if (f.front() == u'(')
        return closing(f, 0) == f.size() - 1 ? formulaValueOfText(f.mid(1, f.size() - 2)) : FormulaValue::Unknown;
    if (f.compare(QLatin1StringView("TRUE"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1StringView("FALSE"), Qt::CaseInsensitive) == 0)
        return FormulaValue::Boolean;
    bool number = false;
    if (f.front().isDigit() || f.front() == u'.')
        f.toString().toDouble(&number);
    if (number)
        return FormulaValue::Number;
    const qsizetype open = f.indexOf(u'(');
    if (open > 0 && closing(f, open) == f.size() - 1) {
        const QStringView name = f.left(open);
        for (const QChar c : name)
            if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
                return FormulaValue::Unknown;
        return functionValue(name);
    }
    return FormulaValue::Unknown;
}

} // namespace

bool storedResultFits(FormulaValue value, StoredResult stored)
{
    switch (stored) {
    case StoredResult::None: return false;
    case StoredResult::Error: return true;
    case StoredResult::Text: return value == FormulaValue::Unknown || value == FormulaValue::Text;
    case StoredResult::Number: return value == FormulaValue::Unknown || value == FormulaValue::Number;
    case StoredResult::Boolean: return value == FormulaValue::Unknown || value == FormulaValue::Boolean;
    }
    return true;
}

FormulaValue formulaValueOfText(QStringView formula)
{
    const QStringView f = formula.trimmed();
    bool comparison = false, concatenation = false, arithmetic = false;
    // Where the operand being read began, to tell the sign of an exponent
    // ("1E+5") from an operator, and whether one began since the last
    // operator, to tell a sign from an operator.
    qsizetype operandStart = 0;
    bool operand = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        switch (c.unicode()) {
        case '"': case '\'': case '(': case '{': case '[':
            if ((i = closing(f, i)) < 0)
                return FormulaValue::Unknown;
            operand = true;
            continue;
        case '#': {
            qsizetype length = 0;
            for (const char* error : kErrors)
                if (f.mid(i).startsWith(QLatin1StringView(error), Qt::CaseInsensitive))
                    length = qsizetype(std::strlen(error));
            i += std::max<qsizetype>(length, 1) - 1;
            operand = true;
            continue;
        }
        case '=': case '<': case '>': comparison = true; break;
        case '&': concatenation = true; break;
        case '+': case '-': {
            const QStringView before = f.mid(operandStart, i - operandStart);
            if (before.size() >= 2 && (before.back() == u'E' || before.back() == u'e') && before.front().isDigit() &&
                std::all_of(before.begin(), before.end() - 1, [](QChar d) { return d.isDigit() || d == u'.'; }))
                continue; // the exponent's sign
            // A plus sign before an operand leaves it as it is, a text too.
            arithmetic = arithmetic || operand || c == u'-';
            break;
        }
        case '*': case '/': case '^': case '%': arithmetic = true; break;
        case ',': case ';': return FormulaValue::Unknown; // a union of references
        case ' ': operandStart = i + 1; continue;
        default: operand = true; continue;
        }
        operandStart = i + 1;
        operand = c == u'%'; // what it ends is an operand to what follows
    }
    if (comparison)
        return FormulaValue::Boolean;
    if (concatenation)
        return FormulaValue::Text;
    if (arithmetic)
        return FormulaValue::Number;
    return operandValue(f);
}

FormulaTokens formulaValueOfTokens(QByteArrayView tokens, bool biff8)
{
    FormulaTokens result;
    FormulaValue last = FormulaValue::Unknown;
    const qsizetype size = tokens.size();
    const auto u8 = [&](qsizetype at) { return at < size ? quint8(tokens[at]) : 0; };
    const auto u16 = [&](qsizetype at) { return quint16(u8(at) | u8(at + 1) << 8); };
    qsizetype at = 0;
    while (at < size) {
        const quint8 token = u8(at++);
        qsizetype skip = 0;
        if (token >= 0x80)
            return {};
        if (token >= 0x20) {
            // A token of a class (reference, value, array): its base in 0x20..0x3F.
            switch ((token & 0x1F) | 0x20) {
            case 0x20: skip = 7; last = FormulaValue::Unknown; break;        // an array constant
            case 0x21:                                                        // a function of fixed arguments
                last = functionNumberValue(u16(at) & 0x7FFF);
                skip = 2;
                break;
            case 0x22:                                                        // a function of a count of arguments
                last = functionNumberValue(u16(at + 1) & 0x7FFF);
                skip = 3;
                break;
            case 0x23: skip = biff8 ? 4 : 14; last = FormulaValue::Unknown; break;  // a name
            case 0x24: case 0x2A: case 0x2C: skip = biff8 ? 4 : 3; last = FormulaValue::Unknown; break;
            case 0x25: case 0x2B: case 0x2D: skip = biff8 ? 8 : 6; last = FormulaValue::Unknown; break;
            case 0x26: case 0x27: case 0x28: skip = 6; last = FormulaValue::Unknown; break;
            case 0x29: case 0x2E: case 0x2F: skip = 2; last = FormulaValue::Unknown; break;
            case 0x39: skip = biff8 ? 6 : 24; last = FormulaValue::Unknown; break;  // a name of another book
            case 0x3A: case 0x3C: skip = biff8 ? 6 : 17; last = FormulaValue::Unknown; break;
            case 0x3B: case 0x3D: skip = biff8 ? 10 : 20; last = FormulaValue::Unknown; break;
            default: return {};
            }
        } else {
            switch (token) {
            case 0x01: // the formula of another cell
                if (at != 1 || size != 5)
                    return {};
                result.sharedWith = std::pair{u16(1), u16(3)};
                return result;
            case 0x02: return {}; // a data table
            case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x13: case 0x14:
                last = FormulaValue::Number;
                break;
            case 0x12: break; // a plus sign changes nothing, not even a text
            case 0x08: last = FormulaValue::Text; break;
            case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: last = FormulaValue::Boolean; break;
            case 0x0F: case 0x10: case 0x11: case 0x16: last = FormulaValue::Unknown; break;
            case 0x15: break; // parentheses change nothing
            case 0x17:        // a text: its length, in BIFF8 a byte of flags, its characters
                skip = biff8 ? 2 + qsizetype(u8(at)) * (u8(at + 1) & 1 ? 2 : 1) : 1 + qsizetype(u8(at));
                last = FormulaValue::Text;
                break;
            case 0x19: { // an attribute: spaces, jumps of IF and CHOOSE, SUM of one argument
                const quint8 kind = u8(at);
                skip = 3 + (kind & 0x04 ? 2 * (qsizetype(u16(at + 1)) + 1) : 0);
                if (kind & 0x10)
                    last = FormulaValue::Number;
                break;
            }
            case 0x1C: skip = 1; last = FormulaValue::Unknown; break; // an error value
            case 0x1D: skip = 1; last = FormulaValue::Boolean; break;
            case 0x1E: skip = 2; last = FormulaValue::Number; break;
            case 0x1F: skip = 8; last = FormulaValue::Number; break;
            default: return {};
            }
        }
        at += skip;
    }
    if (at != size)
        return {};
    result.value = last;
    return result;
}

} // namespace bw

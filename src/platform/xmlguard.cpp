/*
 * Bytes reach the guard through take(), which holds the first four until chooseUnits() fixes the
 * width and byte order of the units. After that it hands each block to scan(), unchanged for
 * single-byte units, or with each wide unit folded to one ASCII character and any cut unit carried
 * over in m_pending. scan() is a state machine whose state lasts across blocks, so a tag or
 * comment may span any number of calls. It counts through startTag(), attribute(), endTag(),
 * declarationEnded() and countToken(). parsed() keeps its own counts from the parser's tokens, and
 * once either path sets a fault, take() and parsed() return it without looking further.
 */
#include "platform/xmlguard.h"

#include "platform/germantext.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <utility>

namespace bw {

namespace {

// The XML declaration is short; one longer than this is not read.
constexpr qsizetype kMaxDeclaration = 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether an instruction's content begins as an XML declaration's: "xml "
// ("<?xml-stylesheet ...?>" is another instruction).
bool isDeclaration(const QByteArray& content)
{
    // Callers pass at least four bytes; content[3] is the character after the name, so
    // "xml-stylesheet" fails on its '-'.
    return content.left(3).toLower() == "xml" && isBlank(content[3]);
}

// The value of the encoding pseudo-attribute of an XML declaration's content
// ("xml version='1.0' encoding='UTF-8'"); empty when it names none.
QByteArray encodingOf(const QByteArray& declaration)
{
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    // Skip the eight letters of "encoding".
    at += 8;
    while (at < declaration.size() && isBlank(declaration[at]))
        ++at;
    if (at >= declaration.size() || declaration[at] != '=')
        return {};
    ++at;
    while (at < declaration.size() && isBlank(declaration[at]))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    const qsizetype end = declaration.indexOf(declaration[at], at + 1);
    // An unclosed quote gives "?", a name no encoding matches, so the declaration fails as
    // Encoding.
    return end < 0 ? QByteArray("?") : declaration.mid(at + 1, end - at - 1);
}

// Encodings whose every byte below 0x80 is the ASCII character, by the name
// a declaration gives them (in small letters).
bool isAsciiCompatible(const QByteArray& e)
{
    // The names come lowered by declarationEnded(); the prefix "windows-125" takes windows-1250 to
    // windows-1258.
    return e == "utf-8" || e == "utf8" || e == "us-ascii" || e == "ascii" || e.startsWith("iso-8859-") ||
           e == "latin1" || e == "latin-1" || e.startsWith("windows-125");
}

} // namespace

XmlGuard::Fault XmlGuard::take(QByteArrayView bytes)
{
    // After a fault nothing more is read, and an empty block changes nothing.
    if (m_fault != Fault::None || bytes.isEmpty())
        return m_fault;
    if (m_units == Units::Unknown) {
        // The parser, too, tells the encoding from the first four bytes.
        m_head.append(bytes.data(), bytes.size());
        if (m_head.size() < 4)
            return m_fault;
        chooseUnits();
        const QByteArray head = std::exchange(m_head, {});
        // The mark is already stripped from the head, and the call feeds the rest back once with
        // the units known; a four-byte mark leaves an empty head, which returns at once.
        return take(head);
    }
    if (m_units == Units::Bytes) {
        scan(bytes.data(), bytes.size());
        return m_fault;
    }
    const bool utf16 = m_units == Units::Utf16LE || m_units == Units::Utf16BE;
    const bool little = m_units == Units::Utf16LE || m_units == Units::Utf32LE;
    const qsizetype width = utf16 ? 2 : 4;
    QByteArray wide = std::exchange(m_pending, {});
    wide.append(bytes.data(), bytes.size());
    m_ascii.resize(wide.size() / width);
    for (qsizetype unit = 0; unit < m_ascii.size(); ++unit) {
        quint32 value = 0;
        for (qsizetype b = 0; b < width; ++b) {
            // The bytes are read from the most significant one: for UTF-16LE "<" (3C 00), b=0
            // reads wide[1]=00 and b=1 reads wide[0]=3C, giving 0x003C.
            const quint32 byte = uchar(wide[unit * width + (little ? width - 1 - b : b)]);
            value = (value << 8) | byte;
        }
        // Any unit from 0x80 up folds to 0x80, which equals none of the characters scan() acts on.
        m_ascii[unit] = value < 0x80 ? char(value) : char(0x80);
    }
    // A unit cut by the block's end waits here: five UTF-16 bytes give two units and one byte
    // pending.
    m_pending = wide.mid(m_ascii.size() * width);
    scan(m_ascii.constData(), m_ascii.size());
    return m_fault;
}

void XmlGuard::chooseUnits()
{
    const auto at = [this](int i) { return uchar(m_head[i]); };
    qsizetype mark = 0;
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        m_units = Units::Bytes;
        mark = 3;
    } else if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
        m_units = Units::Utf32BE;
        mark = 4;
    } else if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
        m_units = Units::Utf32LE;
        mark = 4;
    } else if (at(0) == 0xFE && at(1) == 0xFF) {
        m_units = Units::Utf16BE;
        mark = 2;
    } else if (at(0) == 0xFF && at(1) == 0xFE) {
        m_units = Units::Utf16LE;
        mark = 2;
    } else if (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) == '<') {
        m_units = Units::Utf32BE;
    } else if (at(0) == '<' && at(1) == 0 && at(2) == 0 && at(3) == 0) {
        m_units = Units::Utf32LE;
    } else if (at(0) == 0 && at(1) == '<') {
        m_units = Units::Utf16BE;
    } else if (at(0) == '<' && at(1) == 0) {
        m_units = Units::Utf16LE;
    } else {
        m_units = Units::Bytes;
    }
    // declaredFits() and faultText() need the mark to accept or name "utf-16" and "utf-32".
    m_marked = mark > 0;
    m_head.remove(0, mark);
    const int width = m_units == Units::Bytes                                  ? 1
                      : m_units == Units::Utf16LE || m_units == Units::Utf16BE ? 2
                                                                               : 4;
    // The token bound stays in bytes: UTF-16 allows 524,288 units for 1 MiB.
    m_maxTokenUnits = kMaxXmlToken / width;
}

void XmlGuard::scan(const char* data, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && m_fault == Fault::None) {
        // Text and attribute values, most of a document, are passed over at
        // once up to their end.
        if (m_state == State::Text || m_state == State::Value) {
            const char end = m_state == State::Text ? '<' : m_quote;
            const char* from = data + i;
            // Text runs to the next '<', a value to its closing quote; the lines in between are
            // still counted.
            const char* found = static_cast<const char*>(std::memchr(from, end, size_t(size - i)));
            const char* to = found ? found : data + size;
            m_line += std::count(from, to, '\n');
            i = to - data;
            // The skipped span is counted first; without the end in this block the state stays,
            // and the next block goes on from here.
            if (!countToken(to - from) || !found)
                break;
            ++i;
            if (m_state == State::Text) {
                // The text ends; the markup begins a token of its own.
                m_state = State::Open;
                // The '<' is the first unit of the markup's token.
                m_tokenUnits = 1;
            } else {
                // The closing quote belongs to the tag's token. m_last takes the quote, so a '>'
                // right after a value ending in '/' does not close an empty element. The name test
                // starts afresh after the value.
                ++m_tokenUnits;
                m_state = State::Tag;
                m_last = end;
                m_maybeNamespace = false;
            }
            continue;
        }
        const char c = data[i++];
        if (c == '\n')
            ++m_line;
        // Each markup character counts toward its token, the text having been counted above.
        if (!countToken(1))
            break;
        switch (m_state) {
        case State::Text:
        case State::Value: break;
        case State::Open:
            if (c == '/') {
                m_state = State::EndTag;
            } else if (c == '?') {
                m_state = State::Instruction;
                m_matched = 0;
                // Every instruction starts as a possible declaration until its first four
                // characters are seen.
                m_inDeclaration = true;
                m_declaration.clear();
            } else if (c == '!') {
                m_state = State::Bang;
                m_bang.clear();
            } else {
                // Any other character starts a start tag's name, and startTag() resets the per-tag
                // counts.
                startTag();
                m_last = c;
                m_state = State::Tag;
            }
            break;
        case State::Tag:
            if (c == '"' || c == '\'') {
                // Each quoted value is one attribute, counted when its quote opens; whether it
                // declares a namespace was settled while its name was read.
                attribute();
                m_quote = c;
                m_state = State::Value;
            } else if (c == '>') {
                if (m_last != '/') {
                    // Only a tag not closed by "/>" stays open, so an empty element adds no
                    // declarations in force.
                    m_open.push_back(m_declared);
                    m_inForce += m_declared;
                }
                m_state = State::Text;
            } else if (isBlank(c)) {
                // The next non-blank character starts a new attribute name; a blank between name
                // and '=' leaves the test as it stands.
                m_nameStarts = true;
            } else {
                if (c == '=') {
                    m_nameStarts = false;
                } else if (m_nameStarts) {
                    m_nameStarts = false;
                    m_maybeNamespace = true;
                    m_nameLength = 0;
                }
                if (m_maybeNamespace && c != '=') {
                    static constexpr char kXmlns[] = "xmlns:";
                    // The name is matched against "xmlns:" one character at a time; past six
                    // matched it stays a possible declaration. "xmlnsx" fails at its sixth
                    // character, and attribute() also needs at least five ("xmlns").
                    m_maybeNamespace = m_nameLength > 5 || c == kXmlns[m_nameLength];
                    ++m_nameLength;
                }
                m_last = c;
            }
            break;
        case State::EndTag:
            if (c == '>') {
                endTag();
                m_state = State::Text;
            }
            break;
        // '-' and the prefixes of "[CDATA[" keep reading: "<!DOCTYPE" fails on 'D', while "<!-x"
        // is skipped to its '>'.
        case State::Bang:
            // "<!--" begins a comment, "<![CDATA[" a section; any other
            // declaration belongs to a document type declaration.
            m_bang += c;
            if (m_bang == "--") {
                m_state = State::Comment;
                m_matched = 0;
            } else if (m_bang == "[CDATA[") {
                m_state = State::CData;
                m_matched = 0;
            } else if (m_bang != "-" && !QByteArrayView("[CDATA[").startsWith(m_bang)) {
                if (m_bang.front() == '-' || m_bang.front() == '[')
                    m_state = State::Skip; // not XML: the parser stops here
                else
                    fail(Fault::DocumentType);
            }
            break;
        case State::Comment:
        case State::CData:
            if (c == (m_state == State::Comment ? '-' : ']'))
                m_matched = std::min(m_matched + 1, 2);
            else if (c == '>' && m_matched == 2)
                m_state = State::Text;
            else
                m_matched = 0;
            break;
        case State::Instruction:
            // The instruction ends at "?>"; the '?' was stored in m_declaration the step before.
            if (c == '>' && m_matched == 1) {
                m_state = State::Text;
                declarationEnded();
                break;
            }
            m_matched = c == '?' ? 1 : 0;
            // The parser takes an XML declaration only at the start; any
            // instruction named so is looked at all the same.
            if (m_inDeclaration) {
                m_declaration += c;
                // The content after "<?" is collected only while its first four characters may
                // begin a declaration.
                if (m_declaration.size() == 4 && !isDeclaration(m_declaration))
                    m_inDeclaration = false;
                else if (m_declaration.size() > kMaxDeclaration)
                    fail(Fault::Encoding);
            }
            break;
        case State::Skip:
            if (c == '>')
                m_state = State::Text;
            break;
        }
        // Markup ended: the text after it is a token of its own.
        if (m_state == State::Text)
            m_tokenUnits = 0;
    }
}

bool XmlGuard::countToken(qsizetype units)
{
    m_tokenUnits += units;
    if (m_tokenUnits <= m_maxTokenUnits)
        return true;
    fail(Fault::TokenTooLarge);
    return false;
}

void XmlGuard::startTag()
{
    // Depth is checked before the element is pushed, so the 257th open element fails.
    if (qsizetype(m_open.size()) >= kMaxXmlDepth)
        fail(Fault::TooDeep);
    m_attributes = 0;
    m_declared = 0;
    m_nameStarts = false;
    m_maybeNamespace = false;
}

void XmlGuard::endTag()
{
    // An end tag with nothing open is passed over.
    if (m_open.empty())
        return;
    m_inForce -= m_open.back();
    m_open.pop_back();
}

void XmlGuard::attribute()
{
    // The tag's declarations so far are added to those in force: with 250 in force, a seventh
    // declaration on one tag fails.
    if (++m_attributes > kMaxXmlAttributes)
        fail(Fault::TooManyAttributes);
    else if (m_maybeNamespace && m_nameLength >= 5 && ++m_declared + m_inForce > kMaxXmlNamespaces)
        fail(Fault::TooManyNamespaces);
}

void XmlGuard::declarationEnded()
{
    // The flag is reset for the next instruction; only content beginning with "xml" and a blank is
    // read further.
    if (!std::exchange(m_inDeclaration, false) || m_declaration.size() < 4 || !isDeclaration(m_declaration))
        return;
    // chopped(1) drops the '?' of "?>".
    m_encoding = encodingOf(m_declaration.chopped(1)).trimmed().toLower();
    // A declaration naming no encoding is not checked.
    if (!m_encoding.isEmpty() && !declaredFits(m_encoding))
        fail(Fault::Encoding);
}

bool XmlGuard::declaredFits(const QByteArray& e) const
{
    switch (m_units) {
    case Units::Unknown:
    case Units::Bytes: return isAsciiCompatible(e);
    // The parser reads the generic name in the byte order of a mark, and
    // without one in the machine's.
    case Units::Utf16LE: return e == "utf-16le" || (m_marked && e == "utf-16");
    case Units::Utf16BE: return e == "utf-16be" || (m_marked && e == "utf-16");
    case Units::Utf32LE: return e == "utf-32le" || (m_marked && e == "utf-32");
    case Units::Utf32BE: return e == "utf-32be" || (m_marked && e == "utf-32");
    }
    return false;
}

XmlGuard::Fault XmlGuard::parsed(const QXmlStreamReader& xml)
{
    if (m_fault != Fault::None)
        return m_fault;
    if (xml.isStartElement()) {
        // Namespace declarations count as attributes here as well as toward those in force.
        const int declared = int(xml.namespaceDeclarations().size());
        if (qsizetype(m_parsedOpen.size()) >= kMaxXmlDepth)
            fail(Fault::TooDeep);
        else if (xml.attributes().size() + declared > kMaxXmlAttributes)
            fail(Fault::TooManyAttributes);
        else if (m_parsedInForce + declared > kMaxXmlNamespaces)
            fail(Fault::TooManyNamespaces);
        m_parsedOpen.push_back(declared);
        m_parsedInForce += declared;
    } else if (xml.isEndElement() && !m_parsedOpen.empty()) {
        m_parsedInForce -= m_parsedOpen.back();
        m_parsedOpen.pop_back();
    }
    // A fault found here takes the parser's line in place of the scan's.
    if (m_fault != Fault::None)
        m_line = xml.lineNumber();
    return m_fault;
}

QString XmlGuard::faultText() const
{
    const QString line = german::formatCount(m_line);
    switch (m_fault) {
    case Fault::None: break;
    case Fault::TooDeep:
        return QStringLiteral("ist in Zeile %1 tiefer als %2 Ebenen verschachtelt").arg(line).arg(kMaxXmlDepth);
    case Fault::TooManyAttributes:
        return QStringLiteral("hat in Zeile %1 ein Element mit mehr als %2 Attributen").arg(line).arg(kMaxXmlAttributes);
    case Fault::TooManyNamespaces:
        return QStringLiteral("erklärt in Zeile %1 mehr als %2 Namensräume zugleich").arg(line).arg(kMaxXmlNamespaces);
    case Fault::TokenTooLarge:
        // With 1 MiB this names "1".
        return QStringLiteral("enthält einen Text oder ein Element von mehr als %1 MiB").arg(kMaxXmlToken / (1024 * 1024));
    case Fault::DocumentType: return QStringLiteral("enthält eine Dokumenttyp-Deklaration");
    case Fault::Encoding:
        // An empty name here comes from a declaration that was too long to read.
        if (m_encoding.isEmpty())
            return QStringLiteral("beginnt mit einer XML-Deklaration, die nicht gelesen werden kann");
        if (m_units != Units::Bytes && !m_marked && (m_encoding == "utf-16" || m_encoding == "utf-32"))
            return QStringLiteral("nennt die Zeichenkodierung „%1“ ohne die Markierung der Bytereihenfolge")
                .arg(QString::fromLatin1(m_encoding));
        // An encoding read here, but not the one the bytes are in.
        if (isAsciiCompatible(m_encoding) || m_encoding.startsWith("utf-16") || m_encoding.startsWith("utf-32")) {
            if (m_units == Units::Bytes)
                return QStringLiteral("nennt die Zeichenkodierung „%1“, ist aber nicht in ihr geschrieben")
                    .arg(QString::fromLatin1(m_encoding));
            const char* written = m_units == Units::Utf16LE   ? "UTF-16LE"
                                  : m_units == Units::Utf16BE ? "UTF-16BE"
                                  : m_units == Units::Utf32LE ? "UTF-32LE"
                                                              : "UTF-32BE";
            return QStringLiteral("nennt die Zeichenkodierung „%1“, ist aber in %2 geschrieben")
                .arg(QString::fromLatin1(m_encoding), QLatin1String(written));
        }
        // Any other name is quoted, cut to 40 characters.
        return QStringLiteral("ist in der nicht unterstützten Zeichenkodierung „%1“ geschrieben")
            .arg(QString::fromLatin1(m_encoding.left(40)));
    }
    return {};
}

} // namespace bw

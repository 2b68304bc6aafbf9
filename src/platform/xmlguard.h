// A look at the bytes of outside XML before QXmlStreamReader parses them.
//
// What the parser costs does not follow the size of a document alone: it keeps
// every open element on a stack, compares each attribute of a start tag with
// all before it (a tag of 100,000 attributes, 1 MB, takes half a minute) and
// looks each prefixed name up among the namespace declarations in force. So a
// file of a few kilobytes nested two million levels deep, or one tag with tens
// of thousands of attributes, would cost seconds and hundreds of megabytes.
// XmlGuard reads the same bytes first, at about the cost of copying them, and
// tells where the document passes kMaxXmlDepth open elements,
// kMaxXmlAttributes attributes on one element, kMaxXmlNamespaces namespace
// declarations in force or holds a token (a text, a tag with its attributes,
// a comment) of more than kMaxXmlToken bytes, which the parser takes in one
// step however long it is; the reader then refuses the document before the
// parser has seen that part of it.
//
// The guard follows the XML grammar only as far as the counts need it (tags,
// quoted attribute values, comments, CDATA sections, processing instructions),
// which is exact for every document the parser reads without error, and the
// parser stops at its first error. It refuses two things outright that no
// reader here takes and that would make its counting unreliable: a document
// type declaration (which could also declare entities), and an encoding other
// than UTF-8, UTF-16 and UTF-32 (told by the byte order mark or the first
// character, as the parser tells it) or a single-byte encoding that keeps
// ASCII as it is (ISO-8859, windows-125x), as the XML declaration names it. A
// declaration must name the encoding the guard reads; "UTF-16" or "UTF-32"
// without a byte order passes only after a byte order mark, which the XML
// rules ask for: without one the parser reads on in the machine's byte order,
// whatever the first character told.
//
// The reader also shows the guard each token the parser has read (parsed()),
// which counts open elements, attributes and namespace declarations again as
// the parser saw them: should the two ever read a document differently, the
// reading still stops at the bounds, with the same message.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

class QXmlStreamReader;

namespace bw {

// Open elements at once; what an office program or a SOAP service writes
// stays within a few dozen.
inline constexpr int kMaxXmlDepth = 256;
// Attributes of one start tag, namespace declarations included.
inline constexpr int kMaxXmlAttributes = 256;
// Namespace declarations in force at once (Word declares some forty on its
// document's root).
inline constexpr int kMaxXmlNamespaces = 256;
// The largest token, in bytes as they come: a text, a tag with its
// attributes, a comment. What a spreadsheet, a word processor or a SOAP
// service writes stays far below it (a cell holds at most 32,767 characters);
// past it a document would cost seconds and a multiple of its size in memory
// before its first token came.
inline constexpr qint64 kMaxXmlToken = 1024 * 1024;

class XmlGuard {
public:
    enum class Fault { None, TooDeep, TooManyAttributes, TooManyNamespaces, TokenTooLarge, DocumentType, Encoding };

    // Looks at the next bytes of the document. Returns the first fault found,
    // which stays; the bytes after it are not looked at.
    Fault take(QByteArrayView bytes);
    // Counts the token the parser of the same document has just read (call
    // after every readNext()): an element beyond the bounds is a fault here
    // too, at the parser's line.
    Fault parsed(const QXmlStreamReader& xml);
    Fault fault() const { return m_fault; }
    // The fault in German, as the rest of a sentence naming the document:
    // "ist in Zeile 3 tiefer als 256 Ebenen verschachtelt".
    QString faultText() const;

private:
    enum class Units { Unknown, Bytes, Utf16LE, Utf16BE, Utf32LE, Utf32BE };
    enum class State { Text, Open, Tag, Value, EndTag, Bang, Comment, CData, Instruction, Skip };

    void chooseUnits();
    // Whether the encoding an XML declaration names is the one the guard reads.
    bool declaredFits(const QByteArray& encoding) const;
    // Scans units already made ASCII (every unit above 0x7F is 0x80).
    void scan(const char* data, qsizetype size);
    void startTag();
    void endTag();
    void attribute();
    void declarationEnded();
    // Adds units to the token being read; false, with the fault, past kMaxXmlToken.
    bool countToken(qsizetype units);
    void fail(Fault fault) { m_fault = fault; }

    Fault m_fault = Fault::None;
    Units m_units = Units::Unknown;
    bool m_marked = false; // the document begins with a byte order mark
    qint64 m_maxTokenUnits = 0;
    QByteArray m_head;    // the first bytes, until the encoding is known
    QByteArray m_pending; // the bytes of a unit cut between two blocks
    QByteArray m_ascii;   // a block of wide units made ASCII

    State m_state = State::Text;
    qint64 m_line = 1;
    char m_quote = 0;            // of the attribute value read
    char m_last = 0;             // the last character of a tag outside its values
    int m_matched = 0;           // of the text that ends a comment, section or instruction
    QByteArray m_bang;           // what follows "<!" until its kind is known
    bool m_inDeclaration = false; // the instruction read may be an XML declaration
    QByteArray m_declaration;
    QByteArray m_encoding;       // as the declaration names it

    // The attribute name being read: whether it may still be a namespace
    // declaration ("xmlns", "xmlns:p"), and how much of it was read.
    bool m_nameStarts = false;
    bool m_maybeNamespace = false;
    int m_nameLength = 0;

    int m_attributes = 0; // of the start tag being read
    int m_declared = 0;   // namespace declarations of the start tag being read
    int m_inForce = 0;    // namespace declarations of the open elements
    std::vector<int> m_open; // namespace declarations of each open element
    qint64 m_tokenUnits = 0; // of the token being read

    // The same counts as the parser read the document.
    std::vector<int> m_parsedOpen;
    int m_parsedInForce = 0;
};

} // namespace bw

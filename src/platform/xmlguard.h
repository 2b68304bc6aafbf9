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
// kMaxXmlAttributes attributes on one element or kMaxXmlNamespaces namespace
// declarations in force; the reader then refuses the document before the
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
// ASCII as it is (ISO-8859, windows-125x), as the XML declaration names it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace bw {

// Open elements at once; what an office program or a SOAP service writes
// stays within a few dozen.
inline constexpr int kMaxXmlDepth = 256;
// Attributes of one start tag, namespace declarations included.
inline constexpr int kMaxXmlAttributes = 256;
// Namespace declarations in force at once (Word declares some forty on its
// document's root).
inline constexpr int kMaxXmlNamespaces = 256;

class XmlGuard {
public:
    enum class Fault { None, TooDeep, TooManyAttributes, TooManyNamespaces, DocumentType, Encoding };

    // Looks at the next bytes of the document. Returns the first fault found,
    // which stays; the bytes after it are not looked at.
    Fault take(QByteArrayView bytes);
    Fault fault() const { return m_fault; }
    // The fault in German, as the rest of a sentence naming the document:
    // "ist in Zeile 3 tiefer als 256 Ebenen verschachtelt".
    QString faultText() const;

private:
    enum class Units { Unknown, Bytes, Utf16LE, Utf16BE, Utf32LE, Utf32BE };
    enum class State { Text, Open, Tag, Value, EndTag, Bang, Comment, CData, Instruction, Skip };

    void chooseUnits();
    // Scans units already made ASCII (every unit above 0x7F is 0x80).
    void scan(const char* data, qsizetype size);
    void startTag();
    void endTag();
    void attribute();
    void declarationEnded();
    void fail(Fault fault) { m_fault = fault; }

    Fault m_fault = Fault::None;
    Units m_units = Units::Unknown;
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
};

} // namespace bw

// Office Open XML packages (.docx, .xlsx): zip archives whose parts are XML
// files, built and read in memory with libzip.
//
// Reading takes outside input, so it is bounded: the archive is opened with
// libzip's consistency check (central directory against local headers), a part
// is read through libzip (which checks its CRC) and refused once it grows past
// kMaxPartSize uncompressed, whatever its header claims. XML parsed from a part
// must refuse a document type declaration (checkOutsideXml), so no entity is
// ever declared and no external entity is ever named. PartXmlReader parses a
// part while it is unpacked, a block at a time, so a part is never held whole,
// and bounds what its XML may cost: the bytes pass an XmlGuard (no element
// deeper than kMaxXmlDepth, none with more than kMaxXmlAttributes attributes,
// no token above kMaxXmlToken) before the parser sees them, the parser's
// tokens are counted again as it reads them, and a part holds no more than
// kMaxPartElements elements. A part lists at most kMaxRelationships
// relationships.
#pragma once

#include "platform/apperror.h"
#include "platform/xmlguard.h"
#include "platform/xmltext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <utility>

class QFile;

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

namespace bw {

// The largest part, uncompressed, and the largest package a reader takes.
inline constexpr qint64 kMaxPartSize = qint64(64) * 1024 * 1024;
inline constexpr qint64 kMaxPackageSize = qint64(64) * 1024 * 1024;
// The most elements a part may hold: far more than a sheet of the most cells
// a reader takes, or a form, ever has.
inline constexpr qint64 kMaxPartElements = 2'000'000;
// The most relationships a part may have: a workbook has one per sheet and a
// few more, a document one per picture or link.
inline constexpr int kMaxRelationships = 10'000;

// A relationship of a part as its relationships part lists it.
struct PackageRelationship {
    QString id;
    QString type;   // the whole type, a URI
    QString target; // as written: relative to the part's folder, or from the root with a leading "/"
    bool external = false;
};

class ReadProgress;

// Collects the parts and builds the archive, deflated, in the order added.
class OoxmlPackageWriter {
public:
    void addPart(const QString& name, const QByteArray& data);
    // The archive's bytes. Throws AppError when libzip fails.
    QByteArray finish() const;

private:
    QList<std::pair<QString, QByteArray>> m_parts;
};

// A package held in memory. Part names are matched without regard to case, as
// the package format wants.
class OoxmlPackageReader {
public:
    // Throws AppError (German) when the bytes are no readable zip archive.
    explicit OoxmlPackageReader(QByteArray data);
    ~OoxmlPackageReader();
    OoxmlPackageReader(const OoxmlPackageReader&) = delete;
    OoxmlPackageReader& operator=(const OoxmlPackageReader&) = delete;

    QStringList partNames() const;
    bool hasPart(const QString& name) const;
    // The part's bytes. Throws AppError when it is missing, damaged or larger
    // than `limit`.
    QByteArray part(const QString& name, qint64 limit = kMaxPartSize) const;
    // The size the archive claims for a part unpacked (0 when it is missing):
    // for a progress bar, never a bound.
    qint64 claimedSize(const QString& name) const;
    // The relationships of `part` ("xl/workbook.xml": those listed in
    // "xl/_rels/workbook.xml.rels"; empty: the package's own), in the order
    // listed; none when the part has no relationships part. Throws AppError
    // past kMaxRelationships and as PartXmlReader does.
    QList<PackageRelationship> relationships(const QString& part, ReadProgress* progress = nullptr) const;
    // The part the package's relationships name as its main document
    // ("officeDocument"), without a leading "/"; `fallback` when none is named.
    QString mainDocument(const QString& fallback) const;

private:
    friend class PartXmlReader;
    // The part opened for reading. Throws AppError when it is missing or damaged.
    zip_file_t* open(const QString& name) const;

    QByteArray m_data;
    zip_t* m_zip = nullptr;
};

// A token of a part's XML passed kMaxXmlToken; a reader that knows what it
// was reading may say so in its own words.
class XmlTokenTooLarge : public AppError {
public:
    using AppError::AppError;
};

// A part of a package read as XML while it is unpacked. next() moves from
// token to token as QXmlStreamReader::readNext() does; xml() tells what the
// token is. Throws AppError for a part missing, damaged or larger than its
// limit, a document type declaration, XML that is not well-formed or ends
// early, a token larger than kMaxXmlToken (XmlTokenTooLarge), more than
// kMaxPartElements elements, and ReadCancelled when `progress` (told the
// unpacked bytes) ends the read.
class PartXmlReader {
public:
    PartXmlReader(const OoxmlPackageReader& package, const QString& name, ReadProgress* progress = nullptr,
                  qint64 limit = kMaxPartSize);
    ~PartXmlReader();
    PartXmlReader(const PartXmlReader&) = delete;
    PartXmlReader& operator=(const PartXmlReader&) = delete;

    // The next token; false at the end of the document.
    bool next();
    QXmlStreamReader& xml() { return m_xml; }
    const QString& name() const { return m_name; }

    bool startOf(QLatin1StringView element) const { return m_xml.isStartElement() && m_xml.name() == element; }
    bool endOf(QLatin1StringView element) const { return m_xml.isEndElement() && m_xml.name() == element; }
    QString attribute(QLatin1StringView name) const { return m_xml.attributes().value(name).toString(); }

    // From the start element the reader stands on to its end: the text in
    // between, as readElementTextBounded() gives it, read through next().
    ElementText elementText(int maxDepth, qsizetype maxLength);

private:
    // Unpacks the next block into the XML reader; false at the part's end.
    bool refill();

    QString m_name;
    zip_file_t* m_file = nullptr;
    ReadProgress* m_progress;
    qint64 m_limit;
    QXmlStreamReader m_xml;
    qint64 m_unpacked = 0;
    XmlGuard m_guard;
    qint64 m_unpackedAtToken = 0; // when the last token was complete
    qint64 m_elements = 0;
    bool m_atPartEnd = false;
};

// Looks at the next bytes of a part's XML before the parser gets them, and
// at each token the parser read from them: throws AppError naming the part
// when they pass the guard's bounds (XmlTokenTooLarge for a token).
void guardPartXml(XmlGuard& guard, QByteArrayView bytes, const QString& partName);
void guardParsedXml(XmlGuard& guard, const QXmlStreamReader& xml, const QString& partName);

// Call after every readNext() of a reader over outside XML: throws AppError when
// the reader stands on a document type declaration or has failed.
void checkOutsideXml(const QXmlStreamReader& xml, const QString& partName);

// Throws the AppError of markup where only text may stand (inside a text
// element of Word or Excel), as checkOutsideXml() tells it.
[[noreturn]] void refuseElementInText(const QXmlStreamReader& xml, const QString& partName);

// Why a reader of outside XML failed, in German (Qt's own text is English and
// stays out of the messages); empty when it has not failed.
QString xmlErrorText(const QXmlStreamReader& xml);

// Why a file could not be opened or read, in German, for the readers'
// messages (the system's text is English and stays out of them).
QString fileErrorText(const QFile& file);

} // namespace bw

/*
 * Builds and reads zip archives in memory through libzip functions loaded at run time, with every
 * message in German. The writer collects named parts, adds them in finish to an archive written
 * into a growable memory source, and then reads that source back as bytes. The reader checks the
 * size, opens the bytes with libzip's consistency check, and keeps them in m_data, which the
 * archive reads in place. A part can be read whole (part) or streamed as XML by PartXmlReader,
 * which unpacks 64 KiB blocks on demand. Each block passes the XmlGuard before the parser sees it,
 * and each token is checked after parsing. Every bound broken throws AppError.
 */
#include "output/ooxmlpackage.h"

#include "output/readprogress.h"
#include "platform/apperror.h"
#include "platform/germantext.h"
#include "platform/loadedlibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace bw {

// libzip, loaded with the first document read or written (platform/loadedlibrary.h).
LoadedLibrary libzip{BW_LIBZIP};
BW_LOADED_FUNCTION(libzip, zip_close)
BW_LOADED_FUNCTION(libzip, zip_discard)
BW_LOADED_FUNCTION(libzip, zip_error_code_zip)
BW_LOADED_FUNCTION(libzip, zip_error_fini)
BW_LOADED_FUNCTION(libzip, zip_error_init)
BW_LOADED_FUNCTION(libzip, zip_fclose)
BW_LOADED_FUNCTION(libzip, zip_file_add)
BW_LOADED_FUNCTION(libzip, zip_file_get_error)
BW_LOADED_FUNCTION(libzip, zip_fopen_index)
BW_LOADED_FUNCTION(libzip, zip_fread)
BW_LOADED_FUNCTION(libzip, zip_get_error)
BW_LOADED_FUNCTION(libzip, zip_get_name)
BW_LOADED_FUNCTION(libzip, zip_get_num_entries)
BW_LOADED_FUNCTION(libzip, zip_name_locate)
BW_LOADED_FUNCTION(libzip, zip_open_from_source)
BW_LOADED_FUNCTION(libzip, zip_source_buffer)
BW_LOADED_FUNCTION(libzip, zip_source_buffer_create)
BW_LOADED_FUNCTION(libzip, zip_source_close)
BW_LOADED_FUNCTION(libzip, zip_source_error)
BW_LOADED_FUNCTION(libzip, zip_source_free)
BW_LOADED_FUNCTION(libzip, zip_source_keep)
BW_LOADED_FUNCTION(libzip, zip_source_open)
BW_LOADED_FUNCTION(libzip, zip_source_read)
BW_LOADED_FUNCTION(libzip, zip_stat)
BW_LOADED_FUNCTION(libzip, zip_stat_init)

namespace {

// What went wrong, in German: libzip's own texts are English.
QString libzipText(int code)
{
    // Each text is a clause placed inside a message's parentheses, such as "(die Datei endet
    // vorzeitig)". Codes with the same cause share one text, and any code not listed falls to the
    // general text.
    switch (code) {
    case ZIP_ER_MULTIDISK: return QStringLiteral("das Archiv ist über mehrere Datenträger verteilt");
    case ZIP_ER_EOF: return QStringLiteral("die Datei endet vorzeitig");
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
    case ZIP_ER_TELL: return QStringLiteral("die Daten konnten nicht gelesen werden");
    case ZIP_ER_WRITE: return QStringLiteral("die Daten konnten nicht geschrieben werden");
    case ZIP_ER_CRC: return QStringLiteral("die Prüfsumme eines Teils stimmt nicht");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("die gepackten Daten eines Teils sind fehlerhaft");
    case ZIP_ER_MEMORY: return QStringLiteral("der Speicher reicht nicht aus");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("ein Teil ist mit einem unbekannten Verfahren gepackt");
    case ZIP_ER_NOZIP: return QStringLiteral("das Inhaltsverzeichnis des Archivs fehlt");
    case ZIP_ER_INCONS: return QStringLiteral("das Inhaltsverzeichnis passt nicht zu den Einträgen");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("ein Teil ist verschlüsselt");
    // With the consistency check a name twice in the directory is refused.
    case ZIP_ER_EXISTS: return QStringLiteral("zwei Teile des Archivs tragen denselben Namen");
    case ZIP_ER_NOENT:
    case ZIP_ER_DELETED: return QStringLiteral("ein Teil fehlt im Archiv");
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN: return QStringLiteral("eine Datei ließ sich nicht öffnen");
    case ZIP_ER_OPNOTSUPP: return QStringLiteral("das Archiv nutzt etwas, das hier nicht gelesen werden kann");
    default: return QStringLiteral("das Archiv ist fehlerhaft");
    }
}

// Reads the code out of a libzip error record and then uses the switch above.
QString libzipText(zip_error_t* error)
{
    return libzipText(zip_error_code_zip(error));
}

// Whether bytes are meant to be a zip archive, however damaged: they begin
// with an entry's header or end in the archive's end record (within the
// longest comment after it).
bool looksLikeZip(const QByteArray& data)
{
    if (data.startsWith("PK\x03\x04"))
        return true;
    // The end record is 22 bytes and its comment at most 65535 bytes. A 10 MB file is searched
    // only in its last 65,557 bytes, while a 100-byte file is searched whole.
    const qsizetype tail = std::min<qsizetype>(data.size(), 22 + 65535);
    return data.right(tail).contains("PK\x05\x06");
}

[[noreturn]] void damaged(const QString& detail)
{
    // A libzip clause becomes the one "beschädigt" message. Because the function never returns,
    // callers need nothing after it.
    throw AppError(QStringLiteral("Die Datei ist beschädigt und kann nicht gelesen werden (%1).").arg(detail));
}

[[noreturn]] void partTooLarge(const QString& name, qint64 limit)
{
    // The limit is shown in whole MiB by integer division, so the default limit shows as 64.
    throw AppError(QStringLiteral("Der Teil „%1“ ist entpackt größer als %2 MiB und wird nicht gelesen.")
                       .arg(name)
                       .arg(limit / (1024 * 1024)));
}

// These deleters release sources and opened parts on every way out of a function, throws included.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FilePtr = std::unique_ptr<zip_file_t, FileClose>;

// The whole content of a source that libzip has written into.
QByteArray sourceBytes(zip_source_t* source)
{
    // A source must be opened before it is read. The loop then reads 64 KiB blocks until the read
    // gives 0 (end) or a negative value (error).
    if (zip_source_open(source) < 0)
        throw AppError(QStringLiteral("Das Dokument konnte nicht zusammengestellt werden (%1).")
                           .arg(libzipText(zip_source_error(source))));
    QByteArray bytes;
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_source_read(source, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(n));
    // The outcome is recorded first, so the source is closed on both paths before any throw.
    const bool failed = n < 0;
    zip_source_close(source);
    if (failed)
        throw AppError(QStringLiteral("Das Dokument konnte nicht zusammengestellt werden (%1).")
                           .arg(libzipText(zip_source_error(source))));
    return bytes;
}

} // namespace

void OoxmlPackageWriter::addPart(const QString& name, const QByteArray& data)
{
    // Parts keep the order they were added in. A name added twice makes zip_file_add fail in
    // finish, since no overwrite flag is passed there.
    m_parts.append({name, data});
}

QByteArray OoxmlPackageWriter::finish() const
{
    // fail only builds the error, so each path can release libzip's error record before it throws.
    const auto fail = [](const QString& detail) {
        return AppError(QStringLiteral("Das Dokument konnte nicht zusammengestellt werden (%1).").arg(detail));
    };
    zip_error_t error;
    zip_error_init(&error);
    // This is an empty, growable memory buffer. ZIP_TRUNCATE then starts an empty archive in it.
    SourcePtr target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target) {
        const QString text = libzipText(&error);
        zip_error_fini(&error);
        throw fail(text);
    }
    zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    if (!archive) {
        const QString text = libzipText(&error);
        zip_error_fini(&error);
        throw fail(text);
    }
    zip_error_fini(&error);
    // zip_close() releases the archive's hold on the target; keep it for reading.
    zip_source_keep(target.get());
    for (const auto& [name, data] : m_parts) {
        // The part's source reads the bytes held in m_parts without taking ownership (freep 0).
        // finish is const, so those bytes stay unchanged until zip_close has written them.
        zip_source_t* part = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!part || zip_file_add(archive, name.toUtf8().constData(), part, ZIP_FL_ENC_UTF_8) < 0) {
            const QString text = libzipText(zip_get_error(archive));
            // After a failed add the source still belongs to this code, so it is freed here. The
            // target stays held by SourcePtr and is freed on the throw.
            if (part)
                zip_source_free(part);
            zip_discard(archive);
            throw fail(text);
        }
    }
    // Only zip_close writes the archive into the target. Before it, the target holds no bytes.
    if (zip_close(archive) < 0) {
        const QString text = libzipText(zip_get_error(archive));
        // A failed close leaves the archive open, so it is discarded before throwing.
        zip_discard(archive);
        throw fail(text);
    }
    return sourceBytes(target.get());
}

OoxmlPackageReader::OoxmlPackageReader(QByteArray data) : m_data(std::move(data))
{
    // The size is checked before libzip sees anything. A 65 MiB file is refused with the limit
    // shown as 64.
    if (m_data.size() > kMaxPackageSize)
        throw AppError(QStringLiteral("Die Datei ist größer als %1 MiB und wird nicht gelesen.")
                           .arg(kMaxPackageSize / (1024 * 1024)));
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source reads m_data in place (freep 0), so m_data must live as long as m_zip.
    SourcePtr source(zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &error));
    if (source)
        m_zip = zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_zip) {
        const int code = zip_error_code_zip(&error);
        const QString text = libzipText(&error);
        zip_error_fini(&error);
        // This tells a file that is not a zip from a damaged one. A plain text file gives "kein
        // Office-Dokument", while a cut-off .xlsx that still begins with an entry header gives
        // "beschädigt".
        if (code == ZIP_ER_NOZIP && !looksLikeZip(m_data))
            throw AppError(QStringLiteral("Die Datei ist kein Office-Dokument (kein Zip-Archiv)."));
        damaged(text);
    }
    zip_error_fini(&error);
    // Ownership is given up only after a successful open. On the throwing paths above, SourcePtr
    // still frees the source.
    source.release(); // the archive owns it now
}

OoxmlPackageReader::~OoxmlPackageReader()
{
    // The archive is only read, so it is discarded rather than closed, and nothing is written
    // back.
    zip_discard(m_zip);
}

QStringList OoxmlPackageReader::partNames() const
{
    QStringList names;
    // An entry whose name libzip cannot give is skipped, so the list can be shorter than count.
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(m_zip, zip_uint64_t(i), 0))
            names << QString::fromUtf8(name);
    return names;
}

bool OoxmlPackageReader::hasPart(const QString& name) const
{
    return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

zip_file_t* OoxmlPackageReader::open(const QString& name) const
{
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        throw AppError(QStringLiteral("Der Teil „%1“ fehlt in der Datei.").arg(name));
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        // Encryption gets its own message, and every other failure to open counts as damage.
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            throw AppError(QStringLiteral("Die Datei ist verschlüsselt und kann nicht gelesen werden."));
        damaged(libzipText(code));
    }
    return file;
}

QByteArray OoxmlPackageReader::part(const QString& name, qint64 limit) const
{
    // FilePtr closes the part when a read error or the size bound throws.
    FilePtr file(open(name));
    // Read one byte beyond the limit: the size in the headers is not trusted.
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0)
            damaged(libzipText(zip_file_get_error(file.get())));
        if (n == 0)
            break;
        // The check comes before the append, so no more than limit bytes are ever held. A part of
        // exactly 64 MiB is read whole under the default limit, but one byte more throws.
        if (bytes.size() + n > limit)
            partTooLarge(name, limit);
        bytes.append(buffer, qsizetype(n));
    }
    return bytes;
}

qint64 OoxmlPackageReader::claimedSize(const QString& name) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // This gives 0 both for a missing part and for one whose size the archive does not record.
    if (zip_stat(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return 0;
    // The claim is capped, so a header claiming 1 GiB reports 64 MiB.
    return qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(kMaxPartSize)));
}

QList<PackageRelationship> OoxmlPackageReader::relationships(const QString& part, ReadProgress* progress) const
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    // For "xl/workbook.xml", slash is 2, which gives "xl/_rels/workbook.xml.rels". For an empty
    // part, slash is -1, which gives "_rels/.rels", the package's own relationships part.
    const QString name = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    QList<PackageRelationship> rels;
    if (!hasPart(name))
        return rels;
    PartXmlReader xml(*this, name, progress);
    while (xml.next()) {
        if (!xml.startOf(QLatin1String("Relationship")))
            continue;
        // The check comes before the append, so 10,000 relationships are taken and the 10,001st
        // throws.
        if (rels.size() == kMaxRelationships)
            throw AppError(QStringLiteral("Der Teil „%1“ nennt mehr als %2 Beziehungen und wird nicht gelesen.")
                               .arg(name, german::formatCount(kMaxRelationships)));
        // A missing attribute reads as empty text. A relationship is external only when TargetMode
        // is exactly "External".
        rels.append({xml.attribute(QLatin1String("Id")), xml.attribute(QLatin1String("Type")),
                     xml.attribute(QLatin1String("Target")),
                     xml.attribute(QLatin1String("TargetMode")) == QLatin1String("External")});
    }
    return rels;
}

QString OoxmlPackageReader::mainDocument(const QString& fallback) const
{
    // The first officeDocument relationship whose target is still non-empty after its leading
    // slashes are stripped wins. For example, "/word/document.xml" gives "word/document.xml", and
    // a relative target is returned as written.
    for (const PackageRelationship& rel : relationships(QString())) {
        if (!rel.type.endsWith(QLatin1String("/officeDocument")))
            continue;
        QString target = rel.target;
        while (target.startsWith(QLatin1Char('/')))
            target.remove(0, 1);
        if (!target.isEmpty())
            return target;
    }
    return fallback;
}

PartXmlReader::PartXmlReader(const OoxmlPackageReader& package, const QString& name, ReadProgress* progress,
                             qint64 limit)
    : m_name(name), m_file(package.open(name)), m_progress(progress), m_limit(limit)
{
}

PartXmlReader::~PartXmlReader()
{
    zip_fclose(m_file);
}

bool PartXmlReader::refill()
{
    // Once the part has given 0 bytes, it is not read again.
    if (m_atPartEnd)
        return false;
    char buffer[65536];
    const zip_int64_t n = zip_fread(m_file, buffer, sizeof buffer);
    if (n < 0)
        damaged(libzipText(zip_file_get_error(m_file)));
    if (n == 0) {
        m_atPartEnd = true;
        return false;
    }
    // Counting, then the size bound, then the guard all come before addData, so a refused block
    // never reaches the parser.
    m_unpacked += n;
    if (m_unpacked > m_limit)
        partTooLarge(m_name, m_limit);
    guardPartXml(m_guard, QByteArrayView(buffer, qsizetype(n)), m_name);
    // The block is copied because buffer lives on the stack of this call.
    m_xml.addData(QByteArray(buffer, qsizetype(n)));
    if (m_progress)
        m_progress->advance(n);
    return true;
}

bool PartXmlReader::next()
{
    for (;;) {
        // After the end of the document, every further call returns false without reading.
        if (m_xml.tokenType() == QXmlStreamReader::EndDocument)
            return false;
        m_xml.readNext();
        // A premature end while the part still has bytes only means the parser needs the next
        // block. Once the part is exhausted, the same error falls through to checkOutsideXml,
        // which throws "das XML endet vorzeitig".
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_atPartEnd) {
            // The token in the making has taken all that was unpacked since the last one.
            if (m_unpacked - m_unpackedAtToken > kMaxXmlToken)
                throw XmlTokenTooLarge(QStringLiteral("Der Teil „%1“ enthält einen Text oder ein Element von mehr als "
                                                      "%2 MiB und wird nicht gelesen.")
                                           .arg(m_name)
                                           .arg(kMaxXmlToken / (1024 * 1024)));
            refill();
            // When refill finds the part's end, the next round sees m_atPartEnd, and the error
            // then reaches checkOutsideXml.
            continue;
        }
        checkOutsideXml(m_xml, m_name);
        guardParsedXml(m_guard, m_xml, m_name);
        // A complete token resets the measure used for kMaxXmlToken, so only bytes unpacked since
        // the last whole token count against it.
        m_unpackedAtToken = m_unpacked;
        // Only start elements are counted, so end tags and text never use up kMaxPartElements.
        if (m_xml.isStartElement() && ++m_elements > kMaxPartElements)
            throw AppError(QStringLiteral("Der Teil „%1“ hat mehr als %2 Elemente und wird nicht gelesen.")
                               .arg(m_name, german::formatCount(kMaxPartElements)));
        return m_xml.tokenType() != QXmlStreamReader::EndDocument;
    }
}

ElementText PartXmlReader::elementText(int maxDepth, qsizetype maxLength)
{
    // Reading the text through next() keeps the refills and every guard and bound in force inside
    // the element.
    return readElementTextBounded(m_xml, [this] { return next(); }, maxDepth, maxLength);
}

namespace {

void throwGuardFault(const XmlGuard& guard, const QString& partName)
{
    // The guard's faultText is a German clause placed between the part's name and "und wird nicht
    // gelesen". A token that is too large is thrown as XmlTokenTooLarge, so callers can catch it
    // apart from other errors.
    const QString message = QStringLiteral("Der Teil „%1“ %2 und wird nicht gelesen.").arg(partName, guard.faultText());
    if (guard.fault() == XmlGuard::Fault::TokenTooLarge)
        throw XmlTokenTooLarge(message);
    throw AppError(message);
}

} // namespace

void guardPartXml(XmlGuard& guard, QByteArrayView bytes, const QString& partName)
{
    if (guard.take(bytes) != XmlGuard::Fault::None)
        throwGuardFault(guard, partName);
}

void guardParsedXml(XmlGuard& guard, const QXmlStreamReader& xml, const QString& partName)
{
    if (guard.parsed(xml) != XmlGuard::Fault::None)
        throwGuardFault(guard, partName);
}

void checkOutsideXml(const QXmlStreamReader& xml, const QString& partName)
{
    // A document type declaration is refused even when the reader reports no error, and it is
    // checked before any error.
    if (xml.tokenType() == QXmlStreamReader::DTD)
        throw AppError(QStringLiteral("Der Teil „%1“ enthält eine Dokumenttyp-Deklaration und wird nicht gelesen.")
                           .arg(partName));
    // Any reader error throws here, including an early end once no more bytes will come.
    if (xml.hasError())
        throw AppError(QStringLiteral("Der Teil „%1“ ist kein gültiges XML (Zeile %2, Spalte %3: %4).")
                           .arg(partName)
                           .arg(xml.lineNumber())
                           .arg(xml.columnNumber())
                           .arg(xmlErrorText(xml)));
}

void refuseElementInText(const QXmlStreamReader& xml, const QString& partName)
{
    throw AppError(QStringLiteral("Der Teil „%1“ ist kein gültiges XML (Zeile %2, Spalte %3: an einer Stelle, an der "
                                  "nur Text stehen darf, steht ein Element).")
                       .arg(partName)
                       .arg(xml.lineNumber())
                       .arg(xml.columnNumber()));
}

QString xmlErrorText(const QXmlStreamReader& xml)
{
    // The reader's own errorString() is English; its kind of error is told in German.
    switch (xml.error()) {
    case QXmlStreamReader::NoError: return QString();
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("an einer Stelle, an der nur Text stehen darf, steht ein Element");
    case QXmlStreamReader::PrematureEndOfDocumentError: return QStringLiteral("das XML endet vorzeitig");
    case QXmlStreamReader::NotWellFormedError: return QStringLiteral("das XML ist nicht wohlgeformt");
    // CustomError, and any error kind not listed, falls to the general text.
    case QXmlStreamReader::CustomError: break;
    }
    return QStringLiteral("das XML kann nicht gelesen werden");
}

QString fileErrorText(const QFile& file)
{
    // QFile's errorString() is the system's English text.
    const QFileInfo info(file.fileName());
    // The checks run from the plainest cause to the most general. A missing path or a folder is
    // named before the QFile error code is looked at, and a refused open that is not readable is
    // reported as missing permission.
    if (!info.exists())
        return QStringLiteral("die Datei gibt es nicht");
    if (info.isDir())
        return QStringLiteral("das ist ein Ordner, keine Datei");
    if (file.error() == QFileDevice::OpenError && !info.isReadable())
        return QStringLiteral("keine Berechtigung zum Lesen");
    if (file.error() == QFileDevice::ReadError)
        return QStringLiteral("beim Lesen trat ein Fehler auf");
    if (file.error() == QFileDevice::OpenError)
        return QStringLiteral("sie lässt sich nicht öffnen");
    return QStringLiteral("sie lässt sich nicht lesen");
}

} // namespace bw

/*
 * Turns the main document of a returned .docx registration form into a ReturnedForm in two stages.
 * walkFields streams the document XML token by token from a source, either BytesXml for XML
 * already in memory or PartXmlReader while the part is unpacked. As it goes it tracks the
 * top-level table, row and grid column, a pending bookmark and a stack of open fields, and it
 * yields FormField records whose names are resolved. interpret indexes those fields by name, takes
 * the class keys from the class-list drop-down, checks row and box names against the limits and
 * builds the taken player rows. read and readFile put the file-level checks in front, and every
 * failure leaves through fail as an AppError.
 */
#include "output/registrationformreader.h"

#include "output/celltext.h"
#include "output/compoundfile.h"
#include "output/ooxmlpackage.h"
#include "output/readprogress.h"
#include "output/registrationform.h"
#include "platform/apperror.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace bw {

using namespace regform;

namespace {

// The main document part's name: it is passed to the package to find the part and to the XML
// checks as the part being read.
const QString kDocumentPart = QStringLiteral("word/document.xml");
// Open fields nest this deep at most; form fields never nest at all.
constexpr int kMaxFieldDepth = 64;
// How much of a field's result or instruction is kept: enough to tell a text
// too long for the tournament, never a whole run of megabytes per field.
constexpr qsizetype kMaxKeptText = 4 * kMaxFormText;

// Appends only as much as keeps `to` within kMaxKeptText characters; once full, left(0) adds
// nothing. With kMaxKeptText at 4 × 255 = 1020 and 1015 kept, only 5 more characters are taken.
void appendBounded(QString& to, const QString& text)
{
    to += QStringView(text).left(std::max<qsizetype>(kMaxKeptText - to.size(), 0));
}

// The most a returned form's main document may unpack to: many times what a
// form of the most classes is.
constexpr qint64 kMaxFormDocument = 16 * 1024 * 1024;

// Both the transitional and the strict WordprocessingML namespace count as Word's, so a document
// saved in either form is read alike.
bool isWord(QStringView ns)
{
    return ns == QLatin1String("http://schemas.openxmlformats.org/wordprocessingml/2006/main")
        || ns == QLatin1String("http://purl.oclc.org/ooxml/wordprocessingml/main");
}

// The value of the first attribute with this local name that has no namespace or Word's, else an
// empty view. An empty view cannot be told from an empty value, which is why isOn asks
// hasWordAttribute first.
QStringView wordAttribute(const QXmlStreamReader& xml, QLatin1String name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name && (a.namespaceUri().isEmpty() || isWord(a.namespaceUri())))
            return a.value();
    return {};
}

// The same match as wordAttribute, telling only whether such an attribute is there at all.
bool hasWordAttribute(const QXmlStreamReader& xml, QLatin1String name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name && (a.namespaceUri().isEmpty() || isWord(a.namespaceUri())))
            return true;
    return false;
}

// An on/off property: present without a value means on.
bool isOn(const QXmlStreamReader& xml)
{
    if (!hasWordAttribute(xml, QLatin1String("val")))
        return true;
    const QStringView v = wordAttribute(xml, QLatin1String("val"));
    // Any other value, such as "0", "false", "off" or an empty val, counts as off.
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("on");
}

// Names Word and LibreOffice make up themselves: "_GoBack", "__Fieldmark__12_345".
bool isGenerated(const QString& name)
{
    // An empty name also counts as generated, so callers treat a missing name like a made-up one.
    return name.isEmpty() || name.startsWith(QLatin1Char('_'));
}

// Where a field begins: the top-level table (1-based, 0 before the first), its
// row and grid column.
struct Place {
    // Raised at each start of a top-level w:tbl; nested tables leave it alone.
    int table = 0;
    int row = 0;
    int column = 0;
};

// A field while the document is walked; form fields are kept at the end.
struct Walked {
    std::optional<FormField::Kind> kind; // from w:ffData, else from the instruction
    QString ownName;
    QString bookmark;
    QString instruction;
    QString result;
    // Set at the field's "separate" mark. From then on w:t text may go to `result`, and
    // w:instrText is no longer added to `instruction`.
    bool inResult = false;
    // Unset when w:ffData gave no w:checked. The ticked state then falls back to byDefault, and
    // from there to false.
    std::optional<bool> checked;
    std::optional<bool> byDefault;
    QStringList entries;
    Place place;
};

// The main document part as it is unpacked (PartXmlReader), or XML already
// in memory: what the field walk reads through.
class BytesXml {
public:
    // The whole byte array passes guardPartXml before the reader gets it in a single addData call.
    explicit BytesXml(const QByteArray& bytes)
    {
        guardPartXml(m_guard, bytes, kDocumentPart);
        m_xml.addData(bytes);
    }
    // Reads one token and runs the outside-XML and guard checks on it. It returns false at the end
    // of the data or at EndDocument, so walks stop without handling that token.
    bool next()
    {
        if (m_xml.atEnd())
            return false;
        m_xml.readNext();
        checkOutsideXml(m_xml, kDocumentPart);
        guardParsedXml(m_guard, m_xml, kDocumentPart);
        return m_xml.tokenType() != QXmlStreamReader::EndDocument;
    }
    QXmlStreamReader& xml() { return m_xml; }

private:
    XmlGuard m_guard;
    QXmlStreamReader m_xml;
};

// The text of the element the source stands on (w:t, w:instrText), of which
// `keep` takes up to kMaxKeptText characters; markup inside it is refused, as
// Word keeps none there.
template <class Source>
QString elementText(Source& source)
{
    QString text;
    while (source.next()) {
        const QXmlStreamReader& xml = source.xml();
        // The first end element is the text element's own, because every start element met inside
        // it goes to refuseElementInText.
        if (xml.isEndElement())
            break;
        if (xml.isStartElement())
            refuseElementInText(xml, kDocumentPart);
        if (xml.isCharacters() || xml.isEntityReference())
            text += xml.text().left(std::max<qsizetype>(kMaxKeptText - text.size(), 0));
    }
    return text;
}

// Reads the w:ffData inside a field's begin mark, up to the end of that mark.
template <class Source>
void readFormFieldData(Source& source, Walked& field)
{
    QXmlStreamReader& xml = source.xml();
    int depth = 1; // inside w:fldChar
    enum class In { Other, CheckBox, DropDown } in = In::Other;
    // Every start element inside raises depth and every end element lowers it. The loop stops once
    // the w:fldChar's own end is consumed, and the walk then resumes after the begin mark.
    while (depth > 0 && source.next()) {
        if (xml.isEndElement()) {
            --depth;
            // Leaving a checkBox or ddList ends the context, so a default, checked or listEntry
            // outside them is not taken.
            if (isWord(xml.namespaceUri()) && (xml.name() == QLatin1String("checkBox")
                                               || xml.name() == QLatin1String("ddList")))
                in = In::Other;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        // Elements of every namespace are counted, so foreign markup inside the mark cannot throw
        // off where its end lies.
        ++depth;
        if (!isWord(xml.namespaceUri()))
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("name") && depth == 3) { // fldChar > ffData > name
            field.ownName = wordAttribute(xml, QLatin1String("val")).toString();
        } else if (name == QLatin1String("textInput")) {
            field.kind = FormField::Kind::Text;
        } else if (name == QLatin1String("checkBox")) {
            field.kind = FormField::Kind::CheckBox;
            in = In::CheckBox;
        } else if (name == QLatin1String("ddList")) {
            field.kind = FormField::Kind::DropDown;
            in = In::DropDown;
        } else if (in == In::CheckBox && name == QLatin1String("default")) {
            field.byDefault = isOn(xml);
        } else if (in == In::CheckBox && name == QLatin1String("checked")) {
            field.checked = isOn(xml);
        } else if (in == In::DropDown && name == QLatin1String("listEntry")) {
            field.entries << wordAttribute(xml, QLatin1String("val")).toString();
        }
    }
}

std::optional<FormField::Kind> kindOfInstruction(const QString& instruction)
{
    // Only the first word counts, compared without case. Both " formcheckbox " and "FORMCHECKBOX
    // \* MERGEFORMAT" give CheckBox, while "HYPERLINK x" gives no kind.
    const QString code = instruction.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (code == QLatin1String("FORMTEXT"))
        return FormField::Kind::Text;
    if (code == QLatin1String("FORMCHECKBOX"))
        return FormField::Kind::CheckBox;
    if (code == QLatin1String("FORMDROPDOWN"))
        return FormField::Kind::DropDown;
    return std::nullopt;
}

// The name a check box has by its place in the entry grid (table 4).
QString nameByPlace(const Place& place)
{
    // Row 1 and grid columns 1 to 2 hold no boxes. Row 3, column 5 of table 4 gives
    // classBoxField(2, 3), and a box in any other table gets no name.
    if (place.table == 4 && place.row >= 2 && place.column >= 3)
        return classBoxField(place.row - 1, place.column - 2);
    return {};
}

// Every error of this reader leaves as an AppError carrying the given German message.
[[noreturn]] void fail(const QString& message)
{
    throw AppError(message);
}

// The form fields of a main document in document order.
template <class Source>
QList<FormField> walkFields(Source& source)
{
    QXmlStreamReader& xml = source.xml();
    // Holds every field begun, whether it is a form field or not; the form fields are picked out
    // after the walk.
    QList<Walked> walked;
    QList<qsizetype> open; // indexes into walked, innermost last
    // The last user-named bookmark opened outside a form field, waiting for the next field to
    // begin. It is cleared at its own w:bookmarkEnd or handed to that field.
    struct Bookmark {
        QString id;
        QString name;
    } pending;
    Place place;
    // Only tableDepth 1 moves the row and column, so cells of nested tables leave the outer cell's
    // place unchanged.
    int tableDepth = 0;
    int nextColumn = 1;
    int cellSpan = 1;

    while (source.next()) {
        const bool start = xml.isStartElement();
        // Only start and end elements in Word's namespace matter here; text is read by elementText
        // when a w:t or w:instrText starts.
        if ((!start && !xml.isEndElement()) || !isWord(xml.namespaceUri()))
            continue;
        const QStringView name = xml.name();

        if (name == QLatin1String("tbl")) {
            tableDepth += start ? 1 : -1;
            if (start && tableDepth == 1)
                ++place.table;
            if (tableDepth == 0 || (start && tableDepth == 1))
                place.row = place.column = 0; // between tables nothing has a place
            continue;
        }
        if (tableDepth == 1) {
            // The grid column of a cell: cells before it, their spans and the row's gridBefore.
            if (start && name == QLatin1String("tr")) {
                ++place.row;
                nextColumn = 1;
            } else if (start && name == QLatin1String("gridBefore")) {
                // A missing or unparsable val reads as 0, and values are held to 0..1000. A
                // gridBefore of 2 makes the row's first cell column 3.
                nextColumn += qBound(0, wordAttribute(xml, QLatin1String("val")).toInt(), 1000);
            } else if (start && name == QLatin1String("tc")) {
                place.column = nextColumn;
                cellSpan = 1;
            } else if (start && name == QLatin1String("gridSpan")) {
                // An unparsable or zero span is held to 1.
                cellSpan = qBound(1, wordAttribute(xml, QLatin1String("val")).toInt(), 1000);
            } else if (!start && name == QLatin1String("tc")) {
                // A cell at column 3 with gridSpan 2 makes the next cell column 5.
                nextColumn = place.column + cellSpan;
            }
        }
        if (!start)
            continue;

        if (name == QLatin1String("bookmarkStart")) {
            const QString bookmark = wordAttribute(xml, QLatin1String("name")).toString();
            if (isGenerated(bookmark))
                continue;
            // LibreOffice opens a field's bookmark inside the field, after its separator.
            if (!open.isEmpty()) {
                Walked& inner = walked[open.last()];
                // Only the innermost open field takes the bookmark, and only when w:ffData gave it
                // a kind and it has no bookmark yet. Any other bookmark waits as pending.
                if (inner.kind && inner.bookmark.isEmpty()) {
                    inner.bookmark = bookmark;
                    continue;
                }
            }
            pending = {wordAttribute(xml, QLatin1String("id")).toString(), bookmark};
        } else if (name == QLatin1String("bookmarkEnd")) {
            // A bookmark that closes before any field begins names nothing, so a bookmark around
            // ordinary text is not given to a later field.
            if (!pending.name.isEmpty() && wordAttribute(xml, QLatin1String("id")) == pending.id)
                pending = {};
        } else if (name == QLatin1String("fldChar")) {
            const QStringView type = wordAttribute(xml, QLatin1String("fldCharType"));
            if (type == QLatin1String("begin")) {
                if (open.size() >= kMaxFieldDepth)
                    fail(QStringLiteral("Die Felder des Dokuments sind tiefer als %1 Ebenen verschachtelt.")
                             .arg(kMaxFieldDepth));
                Walked field;
                field.place = place;
                // The field takes the pending bookmark, and clearing it keeps that bookmark from
                // naming a second field.
                field.bookmark = pending.name;
                pending = {};
                // readFormFieldData consumes tokens up to the end of the begin mark, so that
                // mark's end is never seen by this loop.
                readFormFieldData(source, field);
                // The index is pushed before the append and equals the new field's position in
                // walked.
                open << walked.size();
                walked << field;
            } else if (type == QLatin1String("separate")) {
                if (!open.isEmpty())
                    walked[open.last()].inResult = true;
            } else if (type == QLatin1String("end")) {
                // An end mark pops the innermost open field, and stray separate or end marks with
                // nothing open are ignored.
                if (!open.isEmpty())
                    open.removeLast();
            }
        } else if (name == QLatin1String("instrText")) {
            // The element is always read through so that its tokens are consumed. Its text is kept
            // only while the innermost field is still in its instruction.
            const QString text = elementText(source);
            if (!open.isEmpty() && !walked[open.last()].inResult)
                appendBounded(walked[open.last()].instruction, text);
        } else if (name == QLatin1String("t")) {
            // The text belongs to the innermost form field showing its result.
            Walked* owner = nullptr;
            // Searches from the innermost field outward for one that shows its result and has a
            // kind from w:ffData or its instruction. Text of another field nested in a form
            // field's result therefore still goes to the form field.
            for (qsizetype i = open.size() - 1; i >= 0 && !owner; --i) {
                Walked& field = walked[open[i]];
                if (field.inResult && (field.kind || kindOfInstruction(field.instruction)))
                    owner = &field;
            }
            QString text;
            try {
                text = elementText(source);
            } catch (const XmlTokenTooLarge&) {
                // A field's text that long is refused as too long, by the field's name.
                const QString name = !owner ? QString() : !isGenerated(owner->ownName) ? owner->ownName : owner->bookmark;
                // With no form field, or no name to give, the original error is passed on
                // unchanged.
                if (name.isEmpty())
                    throw;
                // Fields whose name starts with "sklasse" are reported against
                // kMaxPlayingClassText, and all others against kMaxFormText.
                fail(QStringLiteral("Das Feld „%1“ des Anmeldeformulars ist länger als %2 Zeichen.")
                         .arg(name)
                         .arg(name.startsWith(QLatin1String("sklasse")) ? kMaxPlayingClassText : kMaxFormText));
            }
            // Text outside every form field's result is dropped.
            if (owner)
                appendBounded(owner->result, text);
        }
    }

    QList<FormField> fields;
    qsizetype dropDowns = 0;
    for (const Walked& w : walked) {
        // A kind from w:ffData wins over the one from the instruction, and fields with neither are
        // no form fields.
        const std::optional<FormField::Kind> kind = w.kind ? w.kind : kindOfInstruction(w.instruction);
        if (!kind)
            continue;
        FormField field;
        field.kind = *kind;
        // The name is the field's own name unless generated, else its bookmark, else for check
        // boxes only its place. Anything else stays empty.
        field.name = !isGenerated(w.ownName) ? w.ownName
                     : !w.bookmark.isEmpty() ? w.bookmark
                     : field.kind == FormField::Kind::CheckBox ? nameByPlace(w.place)
                                                                : QString();
        // QChar::isSpace() covers blanks, U+2002 and U+00A0.
        field.result = w.result.trimmed();
        // Ticked comes from w:checked, else w:default, else false. With no w:checked and a
        // w:default whose val is "1", the box counts as ticked.
        field.ticked = w.checked.value_or(w.byDefault.value_or(false));
        field.entries = w.entries;
        dropDowns += field.kind == FormField::Kind::DropDown;
        fields << field;
    }
    // Only a sole drop-down gets kClassListField by its place. With two or more, the unnamed ones
    // stay empty and are not used.
    if (dropDowns == 1) {
        for (FormField& field : fields)
            if (field.kind == FormField::Kind::DropDown && field.name.isEmpty())
                field.name = kClassListField;
    }
    return fields;
}

} // namespace

// Reads XML already in memory, with no package and no progress.
QList<FormField> RegistrationFormReader::formFields(const QByteArray& documentXml)
{
    BytesXml source(documentXml);
    return walkFields(source);
}

ReturnedForm RegistrationFormReader::interpret(const QList<FormField>& fields)
{
    // The pointers point into `fields`, which outlives this hash within the call.
    QHash<QString, const FormField*> byName;
    for (const FormField& field : fields) {
        if (field.name.isEmpty())
            continue;
        if (byName.contains(field.name))
            fail(QStringLiteral("Das Feld „%1“ kommt im Anmeldeformular mehrmals vor.").arg(field.name));
        byName.insert(field.name, &field);
    }
    // Fails when the field is missing or is of another kind. The message names which kind was
    // expected.
    const auto need = [&](const QString& name, FormField::Kind kind) -> const FormField& {
        const FormField* field = byName.value(name);
        if (!field)
            fail(QStringLiteral("Im Anmeldeformular fehlt das Feld „%1“.").arg(name));
        if (field->kind != kind) {
            const QString what = kind == FormField::Kind::Text       ? QStringLiteral("kein Textfeld")
                                 : kind == FormField::Kind::CheckBox ? QStringLiteral("kein Kontrollkästchen")
                                                                     : QStringLiteral("keine Auswahlliste");
            fail(QStringLiteral("Das Feld „%1“ des Anmeldeformulars ist %2.").arg(name, what));
        }
        return *field;
    };

    ReturnedForm form;
    const FormField& classList = need(kClassListField, FormField::Kind::DropDown);
    // One to nine digits, so toInt cannot overflow an int; "0042" gives the key 42.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    for (qsizetype i = 0; i < classList.entries.size(); ++i) {
        const QString& entry = classList.entries[i];
        if (!number.match(entry).hasMatch())
            fail(QStringLiteral("Der Eintrag %1 der Klassenliste des Anmeldeformulars ist „%2“, keine Klassennummer.")
                     .arg(i + 1)
                     .arg(entry));
        form.classIds << entry.toInt();
    }
    const int columns = int(form.classIds.size());

    static const QRegularExpression rowField(QStringLiteral("^(?:nname|vname|sklasse)([0-9]+)$"));
    static const QRegularExpression boxField(QStringLiteral("^klasse([0-9]+)_([0-9]+)$"));
    // True when the digits do not fit an int or exceed `last`. With five class entries,
    // "klasse3_7" fails because 7 > 5.
    const auto beyond = [](QStringView digits, int last) {
        bool ok = false;
        const int value = digits.toInt(&ok);
        return !ok || value > last;
    };
    for (const FormField& field : fields) {
        const QRegularExpressionMatch row = rowField.match(field.name);
        const QRegularExpressionMatch box = boxField.match(field.name);
        if ((row.hasMatch() && beyond(row.capturedView(1), kPlayerRows))
            || (box.hasMatch() && beyond(box.capturedView(1), kPlayerRows)))
            fail(QStringLiteral("Das Anmeldeformular hat mehr als %1 Spielerzeilen (gefunden: Feld „%2“).")
                     .arg(kPlayerRows)
                     .arg(field.name));
        if (box.hasMatch() && beyond(box.capturedView(2), columns))
            fail(QStringLiteral("Das Anmeldeformular hat das Kästchen „%1“, seine Klassenliste aber nur %2 Einträge.")
                     .arg(field.name)
                     .arg(columns));
    }

    // What the tournament keeps is refused when too long; cutting it would
    // import a name nobody typed.
    const auto bounded = [](const QString& name, const QString& text, qsizetype limit) {
        // Too long text throws rather than being cut.
        if (text.size() > limit)
            fail(QStringLiteral("Das Feld „%1“ des Anmeldeformulars ist länger als %2 Zeichen.").arg(name).arg(limit));
        return text;
    };
    // What cannot stand in a name is taken out, and the field named for the user.
    QStringList cleaned;
    // Text is trimmed after cleanedText, and the field's name is recorded when anything was taken
    // out.
    const auto clean = [&cleaned](const QString& name, const QString& text) {
        bool changed = false;
        const QString result = cleanedText(text, &changed).trimmed();
        if (changed)
            cleaned << name;
        return result;
    };
    // With no `verein`, the club comes from the first field, whose name may be empty. A form with
    // no fields leaves the club empty.
    if (const FormField* club = byName.value(kClubField))
        form.verein = bounded(kClubField, clean(kClubField, club->result), kMaxFormText);
    else if (!fields.isEmpty())
        form.verein = bounded(fields.first().name, clean(fields.first().name, fields.first().result), kMaxFormText);

    // Each row's three text fields must be there as text fields even when left blank, so a form
    // missing one fails even for empty rows.
    for (int n = 1; n <= kPlayerRows; ++n) {
        ReturnedPlayer player;
        player.row = n;
        // A snapshot, so a row that is not taken drops the cleaned-field names it added.
        const QStringList before = cleaned;
        player.nachname = clean(surnameField(n), need(surnameField(n), FormField::Kind::Text).result);
        player.vorname = clean(firstNameField(n), need(firstNameField(n), FormField::Kind::Text).result);
        player.spielklasse = clean(playingClassField(n), need(playingClassField(n), FormField::Kind::Text).result);
        if (player.nachname.isEmpty() || player.vorname.isEmpty()) {
            cleaned = before; // a row not taken is not looked at
            continue;
        }
        // Bounds are checked only after cleaning and only for taken rows.
        bounded(surnameField(n), player.nachname, kMaxFormText);
        bounded(firstNameField(n), player.vorname, kMaxFormText);
        bounded(playingClassField(n), player.spielklasse, kMaxPlayingClassText);
        // A taken row needs a check box for every class column, and a missing one fails.
        for (int k = 1; k <= columns; ++k)
            if (need(classBoxField(n, k), FormField::Kind::CheckBox).ticked)
                player.classColumns << k;
        form.players << player;
    }
    form.cleanedFields = cleaned;
    return form;
}

ReturnedForm RegistrationFormReader::read(const QByteArray& docx, ReadProgress* progress)
{
    // The signature of a compound file: what Word 97 to 2003 saved.
    static const QByteArray compoundFile = QByteArray::fromHex("d0cf11e0a1b11ae1");
    if (isEncryptedPackage(docx))
        fail(QStringLiteral("Das Anmeldeformular ist mit einem Kennwort verschlüsselt. Bitte speichern Sie es ohne "
                            "Kennwort und lesen Sie diese Datei ein."));
    if (docx.startsWith(compoundFile))
        fail(QStringLiteral("Die Datei ist ein Word-97-Dokument (.doc). Bitte speichern Sie das Anmeldeformular "
                            "als Word-Dokument (.docx) und lesen Sie diese Datei ein."));
    const OoxmlPackageReader package(docx);
    const QString document = package.mainDocument(kDocumentPart);
    // The total starts at the size the package claims for the part; ReadProgress::advance raises
    // it when more is unpacked.
    if (progress)
        progress->addTotal(package.claimedSize(document));
    // The part is parsed while it is unpacked, and at most kMaxFormDocument bytes of it are taken.
    PartXmlReader source(package, document, progress, kMaxFormDocument);
    return interpret(walkFields(source));
}

ReturnedForm RegistrationFormReader::readFile(const QString& path, ReadProgress* progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(path, fileErrorText(file)));
    // The size is checked before anything is read, so an oversized file is refused without loading
    // it.
    if (file.size() > kMaxPackageSize)
        fail(QStringLiteral("Die Datei „%1“ ist größer als %2 MiB und wird nicht gelesen.")
                 .arg(path)
                 .arg(kMaxPackageSize / (1024 * 1024)));
    // Reads at most kMaxPackageSize + 1 bytes, whatever size() reported.
    const QByteArray bytes = file.read(kMaxPackageSize + 1);
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(path, fileErrorText(file)));
    return read(bytes, progress);
}

} // namespace bw

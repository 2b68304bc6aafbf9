/*
 * Writes the PDF object model out as bytes. Each object kind's InternalWriteStream puts its exact
 * text through a PdfWriter, which gathers small writes in a buffer, hands them to a sink in large
 * pieces and counts every byte for pos(). Containers call WriteToStream on their items, which
 * writes a direct item inline and any other as an "n g R" reference; WriteValueToStream writes the
 * body of an indirect object. Numbers, names, literal strings and dates are formatted by helpers
 * that refuse values a reader could not hold. Virtual items in arrays and dictionaries are looked
 * up through the object manager when read.
 */
#include "pdf/pdftypes.h"

#include "platform/cp1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace bw::pdf {

namespace {

// Size of the buffer the writer switches to once its first 8192 bytes fill; after the switch, a
// single write of this size or more bypasses the buffer.
constexpr qsizetype kFlushSize = 1 << 16;
// Uppercase hex digits for the "#xx" escapes of names.
constexpr char kHex[] = "0123456789ABCDEF";

} // namespace

// ---------------------------------------------------------------- PdfWriter

PdfWriter::PdfWriter(Sink sink) : m_sink(std::move(sink)) {}

PdfWriter::PdfWriter(QIODevice& device)
    // A disk that fills up takes part of a write without a word; the next
    // write then fails with the reason, which is what the caller gets to see.
    : m_sink([&device](const char* data, qsizetype size) {
          // QIODevice::write may accept fewer bytes than asked, so the loop resubmits the rest;
          // only a return of 0 or below raises.
          while (size > 0) {
              const qint64 n = device.write(data, size);
              if (n <= 0)
                  throw AppError(device.errorString());
              data += n;
              size -= n;
          }
      })
{
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::write(const char* data, qsizetype size)
{
    // When there is not enough room left, the buffered bytes go out first so the output keeps its
    // order. Example: with 8000 of 8192 bytes used and 500 more arriving, the 8000 are flushed and
    // the 500 land in the new 65536-byte buffer.
    if (size > m_capacity - m_used) {
        flush();
        // The larger buffer is made once and kept, so m_first is not used again after the first
        // overflow.
        if (!m_large) {
            m_large.reset(new char[kFlushSize]);
            m_buffer = m_large.get();
            m_capacity = kFlushSize;
        }
        // A block at least as large as the whole buffer gains nothing from copying and is passed
        // straight to the sink, after the flush above.
        if (size >= m_capacity) {
            writeAll(data, size);
            return;
        }
    }
    std::copy_n(data, size, m_buffer + m_used);
    m_used += size;
}

void PdfWriter::writeInt(qint64 value)
{
    // A qint64 needs at most 20 characters including its sign, so to_chars cannot run out of room
    // here.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    write(buf, r.ptr - buf);
}

// Only hands the buffered bytes to the sink; an empty buffer makes no sink call.
void PdfWriter::flush()
{
    if (m_used == 0)
        return;
    writeAll(m_buffer, m_used);
    m_used = 0;
}

void PdfWriter::writeAll(const char* data, qsizetype size)
{
    m_sink(data, size);
    // m_written grows only after the sink returns, so a throwing sink leaves pos() unchanged.
    m_written += size;
}

// ---------------------------------------------------------------- numbers

// Readers hold numbers in 32-bit integers at most; a number at 2^31 or beyond
// would be read as something else, so it is refused like one that is no number.
constexpr double kLargestNumber = 2147483648.0;

// Takes the digits from a correctly rounded scientific form and places the decimal point itself,
// so the result never depends on the locale and never carries an exponent.
qsizetype formatRealTo(char* buffer, double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= kLargestNumber)
        throw EPdfInvalidValue(QStringLiteral("FormatPdfReal --invalid real number"));
    char* p = buffer;
    // -0.0 compares equal to 0 and also lands here, which keeps "-0" out of the output.
    if (value == 0) {
        *p++ = '0';
        return p - buffer;
    }
    // Fifteen significant digits, then written out without an exponent.
    char sci[40];
    // Precision 14 after the point gives 15 significant digits; for example 1234.5 becomes
    // "1.23450000000000e+03".
    const auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    const std::string_view s(sci, size_t(r.ptr - sci));
    const size_t ePos = s.find('e');
    char digits[16];
    int count = 0;
    // Skips the sign and the point, leaving at most 15 digits, which fit in digits[16].
    for (size_t i = s.front() == '-' ? 1 : 0; i < ePos; ++i)
        if (s[i] != '.')
            digits[count++] = s[i];
    int exponent = 0;
    // from_chars reads a '-' but not a '+', so a '+' after the 'e' is skipped first.
    std::from_chars(s.data() + ePos + 1 + (s[ePos + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    // Trailing zeros are dropped, keeping at least one digit: "123450000000000" leaves "12345".
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (value < 0)
        *p++ = '-';
    // With digits "12345" and exponent 3, intDigits is 4 and the last branch gives "1234.5". 1500
    // has digits "15", so two zeros pad it to "1500". 0.00125 has exponent -3, so the first branch
    // gives "0.00125".
    const int intDigits = exponent + 1; // digits before the decimal point
    if (intDigits <= 0) {
        *p++ = '0';
        *p++ = '.';
        // The longest result comes from the smallest subnormal, exponent -324: a sign, "0.", 323
        // zeros and up to 15 digits make 341 bytes, within kRealBufferSize.
        p = std::fill_n(p, -intDigits, '0');
        p = std::copy_n(digits, count, p);
    } else if (intDigits >= count) {
        p = std::copy_n(digits, count, p);
        p = std::fill_n(p, intDigits - count, '0');
    } else {
        p = std::copy_n(digits, intDigits, p);
        *p++ = '.';
        p = std::copy_n(digits + intDigits, count - intDigits, p);
    }
    return p - buffer;
}

// Rounds to hundredths, then writes the integer part and up to two fraction digits, dropping a
// trailing zero of the fraction.
qsizetype formatPdfRealTo(char* buffer, double value)
{
    if (!std::isfinite(value))
        throw EPdfInvalidValue(QStringLiteral("FormatPdfReal --invalid real number"));
    // Rounded in floating point, so that no value can overflow an integer.
    const double hundredths = std::trunc(value * 100 + 0.5);
    // The limit in hundredths matches formatRealTo's 2^31. Examples: 3.14159 gives 314.659,
    // truncated to 314 and written "3.14"; -0.006 gives -0.1, truncated to zero.
    if (std::fabs(hundredths) >= kLargestNumber * 100)
        throw EPdfInvalidValue(QStringLiteral("FormatPdfReal --invalid real number"));
    // Exact in 64-bit integers.
    const qint64 h = qint64(hundredths);
    char* p = buffer;
    // A negative value that rounds to zero also ends here, so no "-0" is written.
    if (h == 0) {
        *p++ = '0';
        return p - buffer;
    }
    if (h < 0)
        *p++ = '-';
    // |h| is below 2^31 * 100, so the negation cannot overflow.
    const quint64 a = quint64(h < 0 ? -h : h);
    p = std::to_chars(p, buffer + kRealBufferSize, a / 100).ptr;
    const unsigned frac = unsigned(a % 100);
    // Example: a = 250 writes "2" and, for frac 50, ".5"; a = 7 writes "0" and ".07".
    if (frac != 0) {
        *p++ = '.';
        *p++ = char('0' + frac / 10);
        if (frac % 10 != 0)
            *p++ = char('0' + frac % 10);
    }
    return p - buffer;
}

// The buffer lives on the stack, and the QByteArray copies only the bytes written.
QByteArray formatReal(double value)
{
    char buffer[kRealBufferSize];
    return QByteArray(buffer, formatRealTo(buffer, value));
}

QByteArray FormatPdfReal(double value)
{
    char buffer[kRealBufferSize];
    return QByteArray(buffer, formatPdfRealTo(buffer, value));
}

// ---------------------------------------------------------------- text helpers

namespace {

// Hands a literal string's escaped body to put() in pieces: the runs of bytes
// that stand for themselves and the two-byte escape of each byte between them.
template <class Put>
void escapeText(QByteArrayView text, Put put)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char e = textEscape(text[i]);
        if (!e)
            continue;
        // Example: "a(b" is handed over as "a", then a backslash with "(", then "b"; an empty text
        // makes no put() call.
        if (i > start)
            put(text.sliced(start, i - start));
        const char pair[2] = {'\\', e};
        put(QByteArrayView(pair, 2));
        start = i + 1;
    }
    if (start < text.size())
        put(text.sliced(start));
}

} // namespace

QByteArray EscapeText(QByteArrayView text)
{
    QByteArray out;
    // The reserve assumes few escapes; more escapes only make append grow the array.
    out.reserve(text.size() + 8);
    escapeText(text, [&out](QByteArrayView part) { out.append(part); });
    return out;
}

namespace {

// True for '#', the PDF delimiters and any byte outside the printable range 33..126, space
// included; each of these must go out as "#xx".
bool specialInName(char c)
{
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
    case '#': case '%': case '(': case ')': case '/': case '<': case '>': case '[': case ']': case '{': case '}':
        return true;
    default:
        return b < 33 || b > 126;
    }
}

// Hands a name's escaped form (without its slash) to put() in pieces: the runs
// of characters that stand for themselves and the "#xx" of each other one.
template <class Put>
void escapeName(QByteArrayView name, Put put)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!specialInName(name[i]))
            continue;
        if (i > start)
            put(name.sliced(start, i - start));
        const auto b = static_cast<unsigned char>(name[i]);
        // Example: a space gives "#20", so "A B" becomes "A#20B"; a byte 0xE9 gives "#E9".
        const char hex[3] = {'#', kHex[b >> 4], kHex[b & 15]};
        put(QByteArrayView(hex, 3));
        start = i + 1;
    }
    if (start < name.size())
        put(name.sliced(start));
}

// A name's escaped form written straight out: the writer writes thousands of
// names and most need no escape at all.
void writeName(QByteArrayView name, PdfWriter& out)
{
    escapeName(name, [&out](QByteArrayView part) { out.write(part); });
}

} // namespace

QByteArray EscapeName(QByteArrayView name)
{
    QByteArray out;
    out.reserve(name.size() + 4);
    escapeName(name, [&out](QByteArrayView part) { out.append(part); });
    return out;
}

// Takes the fields as the QDateTime shows them in its own time spec, with no conversion.
PdfDate PdfDate::of(const QDateTime& moment)
{
    const QDate day = moment.date();
    const QTime time = moment.time();
    return {day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()};
}

PdfDate localPdfDate(std::time_t moment)
{
    std::tm local{};
    // localtime_r fills a struct owned by the caller; if it fails, Qt's conversion of the same
    // seconds is used instead.
    if (!localtime_r(&moment, &local))
        return PdfDate::of(QDateTime::fromSecsSinceEpoch(moment));
    // struct tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

QByteArray DateToPdfDate(const PdfDate& date)
{
    // "D:" plus fourteen digits fills all 16 bytes; no terminator is needed because the QByteArray
    // is built from the length.
    char out[16] = {'D', ':'};
    char* p = out + 2;
    const auto digits = [&p](int value, int count) {
        // Writes exactly count digits from the right, zero-padded: month 3 gives "03", and digits
        // beyond count are dropped.
        for (int i = count - 1; i >= 0; --i, value /= 10)
            p[i] = char('0' + value % 10);
        p += count;
    };
    digits(date.year, 4);
    digits(date.month, 2);
    digits(date.day, 2);
    digits(date.hour, 2);
    digits(date.minute, 2);
    digits(date.second, 2);
    return QByteArray(out, p - out);
}

QByteArray DateToPdfDate(const QDateTime& date)
{
    const int year = date.date().year();
    // Only years that fit four digits take the fast path; any other moment goes through Qt's
    // formatting.
    if (date.isValid() && year >= 0 && year <= 9999)
        return DateToPdfDate(PdfDate::of(date));
    return "D:" + date.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
}

QByteArray pdfText(const QString& text)
{
    return cp1252::encode(text);
}

void pdfText(const QString& text, QByteArray& out)
{
    cp1252::encode(text, out);
}

// ---------------------------------------------------------------- TPdfObject

void TPdfObject::SetObjectNumber(int number)
{
    m_objectNumber = number;
    // A number of 0 or below turns the object back into a direct one.
    m_objectType = number > 0 ? TPdfObjectType::otIndirectObject : TPdfObjectType::otDirectObject;
}

void TPdfObject::setVirtual(int number)
{
    m_objectNumber = number;
    m_objectType = TPdfObjectType::otVirtualObject;
}

// Example: an indirect or virtual object numbered 12 writes "12 0 R", while a direct object writes
// its value in place.
void TPdfObject::WriteToStream(PdfWriter& out)
{
    if (m_objectType == TPdfObjectType::otDirectObject) {
        InternalWriteStream(out);
        return;
    }
    out.writeInt(m_objectNumber);
    out.write(" ", 1);
    out.writeInt(m_generationNumber);
    out.write(" R", 2);
}

void TPdfObject::WriteValueToStream(PdfWriter& out)
{
    // Only a registered object has a body; direct and virtual objects are refused.
    if (m_objectType != TPdfObjectType::otIndirectObject)
        throw EPdfInvalidOperation(QStringLiteral("internal error wrong object type"));
    out.writeInt(m_objectNumber);
    out.write(" ", 1);
    out.writeInt(m_generationNumber);
    out.write(" obj\r\n", 6);
    InternalWriteStream(out);
    out.write("\r\nendobj\r\n", 10);
}

std::unique_ptr<TPdfVirtualObject> TPdfVirtualObject::CreateVirtual(int objectNumber)
{
    // A number of 0 or below belongs to no registered object, such as a direct object still at -1.
    if (objectNumber <= 0)
        throw AppError(QStringLiteral("virtualObject must be create by CreateVirtual method."));
    std::unique_ptr<TPdfVirtualObject> v(new TPdfVirtualObject);
    v->setVirtual(objectNumber);
    return v;
}

void TPdfVirtualObject::InternalWriteStream(PdfWriter&)
{
    // Always written as a reference by WriteToStream.
}

void TPdfNull::InternalWriteStream(PdfWriter& out)
{
    out.write("null", 4);
}

void TPdfBoolean::InternalWriteStream(PdfWriter& out)
{
    if (Value)
        out.write("true", 4);
    else
        out.write("false", 5);
}

void TPdfNumber::InternalWriteStream(PdfWriter& out)
{
    out.writeInt(Value);
}

void TPdfReal::InternalWriteStream(PdfWriter& out)
{
    char buffer[kRealBufferSize];
    // Uses full precision, not the two-decimal canvas form; NaN, infinity and values of 2^31 and
    // beyond throw here.
    out.write(buffer, formatRealTo(buffer, Value));
}

void TPdfText::InternalWriteStream(PdfWriter& out)
{
    out.write("(", 1);
    // Parentheses and backslashes are escaped, so the literal ends only at the closing ")".
    escapeText(Value, [&out](QByteArrayView part) { out.write(part); });
    out.write(")", 1);
}

void TPdfName::InternalWriteStream(PdfWriter& out)
{
    out.write("/", 1);
    writeName(Value, out);
}

// ---------------------------------------------------------------- TPdfArray

std::unique_ptr<TPdfArray> TPdfArray::CreateArray(TPdfObjectMgr* objectMgr)
{
    return std::make_unique<TPdfArray>(objectMgr);
}

std::unique_ptr<TPdfArray> TPdfArray::CreateNumArray(TPdfObjectMgr* objectMgr, const std::vector<int>& values)
{
    auto a = CreateArray(objectMgr);
    // One number item is made for each value.
    a->m_items.reserve(values.size());
    for (int v : values)
        a->AddItem(std::make_unique<TPdfNumber>(v));
    return a;
}

void TPdfArray::AddItem(TPdfObjectPtr object)
{
    // An indirect object is owned by the object manager, so it is refused here and must go through
    // the overload that takes a reference.
    if (!object)
        throw EPdfInvalidValue(QStringLiteral("internal error. wrong object."));
    if (object->isIndirect())
        throw EPdfInvalidOperation(QStringLiteral("AddItem --wrong object type."));
    m_items.push_back(std::move(object));
}

void TPdfArray::AddItem(const TPdfObject& indirect)
{
    // CreateVirtual throws if the object has not been given a positive number yet.
    m_items.push_back(TPdfVirtualObject::CreateVirtual(indirect.ObjectNumber()));
}

TPdfObject* TPdfArray::Items(int index) const
{
    // at() throws std::out_of_range for a bad index, unlike RawItem.
    TPdfObject* item = m_items.at(size_t(index)).get();
    if (item->ObjectType() != TPdfObjectType::otVirtualObject)
        return item;
    return m_objectMgr ? m_objectMgr->GetObject(item->ObjectNumber()) : nullptr;
}

TPdfName* TPdfArray::FindName(QByteArrayView name) const
{
    for (const auto& item : m_items)
        if (auto n = dynamic_cast<TPdfName*>(item.get()); n && n->Value == name)
            return n;
    return nullptr;
}

bool TPdfArray::RemoveName(QByteArrayView name)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (auto n = dynamic_cast<TPdfName*>(it->get()); n && n->Value == name) {
            // Only the first match is removed.
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

void TPdfArray::InternalWriteStream(PdfWriter& out)
{
    out.write("[", 1);
    for (auto& item : m_items) {
        item->WriteToStream(out);
        // Each item is followed by a space, so numbers 1 and 2 give "[1 2 ]" and an empty array
        // gives "[]".
        out.write(" ", 1);
    }
    out.write("]", 1);
}

// ---------------------------------------------------------------- TPdfDictionary

TPdfDictionaryElement::TPdfDictionaryElement(QByteArray key, TPdfObjectPtr value, bool isInternal)
    : m_key(std::move(key)), m_value(std::move(value)), m_isInternal(isInternal)
{
}

std::unique_ptr<TPdfDictionary> TPdfDictionary::CreateDictionary(TPdfObjectMgr* objectMgr)
{
    return std::make_unique<TPdfDictionary>(objectMgr);
}

void TPdfDictionary::put(QByteArray key, TPdfObjectPtr value, bool internal)
{
    if (!value)
        throw EPdfInvalidValue(QStringLiteral("internal error. wrong object."));
    if (value->isIndirect())
        throw EPdfInvalidOperation(QStringLiteral("AddItem --wrong object type."));
    // Keeps keys unique. RemoveItem must run before key is moved into the new element, or it would
    // search with an emptied key.
    RemoveItem(key);
    // The first element reserves room for eight to save regrowth.
    if (m_elements.empty())
        m_elements.reserve(8);
    m_elements.emplace_back(std::move(key), std::move(value), internal);
}

void TPdfDictionary::AddItem(QByteArray key, TPdfObjectPtr value)
{
    put(std::move(key), std::move(value), false);
}

void TPdfDictionary::AddItem(QByteArray key, const TPdfObject& indirect)
{
    put(std::move(key), TPdfVirtualObject::CreateVirtual(indirect.ObjectNumber()), false);
}

void TPdfDictionary::AddInternalItem(QByteArray key, TPdfObjectPtr value)
{
    put(std::move(key), std::move(value), true);
}

void TPdfDictionary::RemoveItem(QByteArrayView key)
{
    for (auto it = m_elements.begin(); it != m_elements.end(); ++it) {
        if (it->m_key == key) {
            // put keeps at most one element per key, so stopping at the first is enough.
            m_elements.erase(it);
            return;
        }
    }
}

TPdfObject* TPdfDictionary::resolve(TPdfObject* value) const
{
    if (!value || value->ObjectType() != TPdfObjectType::otVirtualObject)
        return value;
    // A virtual value with no manager reads as absent.
    return m_objectMgr ? m_objectMgr->GetObject(value->ObjectNumber()) : nullptr;
}

TPdfObject* TPdfDictionary::ValueByName(QByteArrayView key) const
{
    for (const auto& e : m_elements)
        if (e.m_key == key)
            return resolve(e.m_value.get());
    return nullptr;
}

TPdfNumber* TPdfDictionary::PdfNumberByName(QByteArrayView key) const
{
    // These return nullptr both when the key is absent and when its value is of another kind.
    return dynamic_cast<TPdfNumber*>(ValueByName(key));
}

TPdfReal* TPdfDictionary::PdfRealByName(QByteArrayView key) const
{
    return dynamic_cast<TPdfReal*>(ValueByName(key));
}

TPdfName* TPdfDictionary::PdfNameByName(QByteArrayView key) const
{
    return dynamic_cast<TPdfName*>(ValueByName(key));
}

TPdfDictionary* TPdfDictionary::PdfDictionaryByName(QByteArrayView key) const
{
    return dynamic_cast<TPdfDictionary*>(ValueByName(key));
}

TPdfArray* TPdfDictionary::PdfArrayByName(QByteArrayView key) const
{
    return dynamic_cast<TPdfArray*>(ValueByName(key));
}

QByteArray TPdfDictionary::TypeOf() const
{
    const TPdfName* type = PdfNameByName("Type");
    return type ? type->Value : QByteArray();
}

void TPdfDictionary::InternalWriteStream(PdfWriter& out)
{
    // Example: a Type entry holding the name Page writes "/Type /Page" followed by CR LF.
    out.write("<<\r\n", 4);
    for (auto& e : m_elements) {
        // Internal elements stay readable through ValueByName but are left out of the file.
        if (e.m_isInternal)
            continue;
        out.write("/", 1);
        writeName(e.m_key, out);
        out.write(" ", 1);
        e.m_value->WriteToStream(out);
        out.write("\r\n", 2);
    }
    out.write(">>", 2);
}

// ---------------------------------------------------------------- streams

TPdfStream::TPdfStream(TPdfObjectMgr* objectMgr) : m_attributes(TPdfDictionary::CreateDictionary(objectMgr))
{
    // Length and an empty Filter array are present from the start; InternalWriteStream sets the
    // real Length at output time.
    m_attributes->AddNumber("Length"_ba, 0);
    m_attributes->AddItem("Filter"_ba, TPdfArray::CreateArray(objectMgr));
}

std::unique_ptr<TPdfStream> TPdfStream::CreateStream(TPdfObjectMgr* objectMgr)
{
    return std::make_unique<TPdfStream>(objectMgr);
}

void TPdfStream::InternalWriteStream(PdfWriter& out)
{
    // The bytes are written as held, so a FlateDecode filter would tell readers to inflate plain
    // data; the first such entry is removed.
    if (TPdfArray* filter = m_attributes->PdfArrayByName("Filter"))
        filter->RemoveName("FlateDecode");
    // A Length that refers to an indirect number resolves to that object, which is then updated; a
    // missing Length or one of another kind is replaced by a fresh number.
    if (TPdfNumber* length = m_attributes->PdfNumberByName("Length"))
        length->Value = qint32(m_stream.size());
    else
        m_attributes->AddNumber("Length"_ba, qint32(m_stream.size()));
    // The attribute dictionary is never registered, so it is written inline.
    m_attributes->WriteToStream(out);
    out.write("\r\nstream\r\n", 10);
    out.write(m_stream);
    // Length counts only the stream bytes; the newline before endstream is outside it.
    out.write("\nendstream", 10);
}

void TPdfBinary::InternalWriteStream(PdfWriter& out)
{
    // Writes the bytes alone, with no dictionary or keywords.
    out.write(m_stream);
}

} // namespace bw::pdf

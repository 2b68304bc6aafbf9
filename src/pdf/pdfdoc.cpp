/*
 * Builds a PDF document as objects in memory and writes it as a PDF 1.2 file. TPdfDoc owns the
 * cross-reference table, whose entries hold every indirect object numbered by position, plus the
 * trailer, catalog, info, optional outlines, fonts and one canvas. NewDoc must run first: it
 * builds the catalog, the info and the root Pages node. AddPage then adds a page with its
 * MediaBox, resources and an empty content stream, and points the canvas at it. The canvas appends
 * operators to that stream and keeps the text state in TPdfCanvasAttribute for measuring.
 * SaveToStream writes the header and every object, recording each offset, then the xref table and
 * the trailer pointing at it.
 */
#include "pdf/pdfdoc.h"

#include "pdf/pdffonts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace bw::pdf {

// ---------------------------------------------------------------- TPdfXref

TPdfXref::TPdfXref()
{
    // Entry 0 is the head of the free list with generation 65535, as the PDF format requires, so
    // the first real object gets number 1.
    TPdfXrefEntry free;
    free.EntryType = 'f';
    free.GenerationNumber = 65535;
    m_entries.push_back(std::move(free));
}

// Only direct objects are accepted. The object number is the entry's index, so after the free
// entry the first object added is 1, the next 2, and so on.
TPdfObject& TPdfXref::AddObject(TPdfObjectPtr object)
{
    if (!object || object->ObjectType() != TPdfObjectType::otDirectObject)
        throw EPdfInvalidOperation(QStringLiteral("AddObject --wrong object type."));
    object->SetObjectNumber(int(m_entries.size()));
    TPdfXrefEntry entry;
    entry.GenerationNumber = object->GenerationNumber();
    entry.Value = std::move(object);
    m_entries.push_back(std::move(entry));
    return *m_entries.back().Value;
}

// Negative or too-large numbers give null instead of throwing.
TPdfObject* TPdfXref::GetObject(int number) const
{
    if (number < 0 || size_t(number) >= m_entries.size())
        return nullptr;
    return m_entries[size_t(number)].Value.get();
}

void TPdfXref::WriteToStream(PdfWriter& out)
{
    // The subsection starts at 0 and its count includes the free entry.
    out.write("xref\r\n0 ");
    out.writeInt(qint64(m_entries.size()));
    out.write("\r\n");
    // "oooooooooo ggggg t\r\n": twenty bytes an entry, digits filled from the right.
    const auto digits = [](char* end, qint64 value, int count) {
        for (int i = 0; i < count; ++i, value /= 10)
            *--end = char('0' + value % 10);
    };
    char line[20];
    for (const auto& e : m_entries) {
        // An entry with a negative offset is written as 0.
        const qint64 offset = e.ByteOffset < 0 ? 0 : e.ByteOffset;
        // Ten digits is the widest offset the fixed entry can hold.
        if (offset > 9999999999LL)
            throw EPdfInvalidValue(QStringLiteral("SaveToStream --file too large"));
        digits(line + 10, offset, 10);
        line[10] = ' ';
        // Generations are clamped to the five digits the entry has room for.
        digits(line + 16, std::clamp(e.GenerationNumber, 0, 99999), 5);
        line[16] = ' ';
        line[17] = e.EntryType;
        line[18] = '\r';
        line[19] = '\n';
        out.write(line, 20);
    }
}

// ---------------------------------------------------------------- TPdfTrailer

TPdfTrailer::TPdfTrailer(TPdfObjectMgr* objectMgr) : m_attributes(TPdfDictionary::CreateDictionary(objectMgr))
{
    // A placeholder: writeFile sets the real entry count just before the trailer is written.
    m_attributes->AddNumber("Size"_ba, 0);
}

void TPdfTrailer::WriteToStream(PdfWriter& out)
{
    out.write("trailer\r\n");
    m_attributes->WriteToStream(out);
    out.write("\r\nstartxref\r\n");
    out.writeInt(XrefAddress);
    out.write("\r\n%%EOF\r\n");
}

// ---------------------------------------------------------------- wrappers

void TPdfInfo::setText(QByteArray key, const QString& v)
{
    Data()->AddItem(std::move(key), std::make_unique<TPdfText>(pdfText(v)));
}

void TPdfInfo::setDate(QByteArray key, QByteArray pdfDate)
{
    Data()->AddItem(std::move(key), std::make_unique<TPdfText>(std::move(pdfDate)));
}

namespace {

QByteArray layoutName(TPdfPageLayout layout)
{
    switch (layout) {
    case TPdfPageLayout::plSinglePage: return "SinglePage";
    case TPdfPageLayout::plOneColumn: return "OneColumn";
    case TPdfPageLayout::plTwoColumnLeft: return "TwoColumnLeft";
    case TPdfPageLayout::plTwoColumnRight: return "TwoColumnRight";
    }
    return "SinglePage";
}

QByteArray modeName(TPdfPageMode mode)
{
    switch (mode) {
    case TPdfPageMode::pmUseNone: return "UseNone";
    case TPdfPageMode::pmUseOutlines: return "UseOutlines";
    case TPdfPageMode::pmUseThumbs: return "UseThumbs";
    case TPdfPageMode::pmFullScreen: return "FullScreen";
    }
    return "UseNone";
}

} // namespace

// A dictionary whose Type is not Pages is ignored without error.
void TPdfCatalog::SetPages(const TPdfDictionary& pages)
{
    if (pages.TypeOf() == "Pages")
        Data()->AddItem("Pages"_ba, pages);
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout layout)
{
    Data()->AddName("PageLayout"_ba, layoutName(layout));
}

void TPdfCatalog::SetPageMode(TPdfPageMode mode)
{
    Data()->AddName("PageMode"_ba, modeName(mode));
}

// The ViewerPreferences dictionary is made on demand. Only UseOutlines and UseThumbs are stored as
// NonFullScreenPageMode; any other mode removes the key.
void TPdfCatalog::SetNonFullScreenPageMode(TPdfPageMode mode)
{
    TPdfDictionary* prefs = Data()->PdfDictionaryByName("ViewerPreferences");
    if (!prefs) {
        Data()->AddItem("ViewerPreferences"_ba, TPdfDictionary::CreateDictionary(Data()->ObjectMgr()));
        prefs = Data()->PdfDictionaryByName("ViewerPreferences");
    }
    if (mode == TPdfPageMode::pmUseOutlines || mode == TPdfPageMode::pmUseThumbs)
        prefs->AddName("NonFullScreenPageMode"_ba, modeName(mode));
    else
        prefs->RemoveItem("NonFullScreenPageMode");
}

// An empty set creates no dictionary. Otherwise each of the five flags is written as true or
// removed, so the set replaces whatever was there before.
void TPdfCatalog::SetViewerPreference(TPdfViewerPreferences set)
{
    TPdfDictionary* prefs = Data()->PdfDictionaryByName("ViewerPreferences");
    if (!prefs) {
        if (set.isEmpty())
            return;
        Data()->AddItem("ViewerPreferences"_ba, TPdfDictionary::CreateDictionary(Data()->ObjectMgr()));
        prefs = Data()->PdfDictionaryByName("ViewerPreferences");
    }
    static const std::pair<TPdfViewerPreference, const char*> keys[] = {
        {TPdfViewerPreference::vpHideToolbar, "HideToolbar"},
        {TPdfViewerPreference::vpHideMenubar, "HideMenubar"},
        {TPdfViewerPreference::vpHideWindowUI, "HideWindowUI"},
        {TPdfViewerPreference::vpFitWindow, "FitWindow"},
        {TPdfViewerPreference::vpCenterWindow, "CenterWindow"},
    };
    for (const auto& [pref, key] : keys) {
        if (set.contains(pref))
            prefs->AddItem(key, std::make_unique<TPdfBoolean>(true));
        else
            prefs->RemoveItem(key);
    }
}

// Runs at every save and leaves the catalog without an OpenAction entry.
void TPdfCatalog::SaveOpenAction()
{
    Data()->RemoveItem("OpenAction");
}

// Runs at every save; the outline root is always written with a Count of 0.
void TPdfOutlineRoot::Save()
{
    Data()->AddNumber("Count"_ba, 0);
}

// ---------------------------------------------------------------- text state

namespace {

// Also false for NaN.
bool within(float v, float low, float high)
{
    return v >= low && v <= high;
}

} // namespace

void TPdfCanvasAttribute::SetWordSpace(float v)
{
    // `!(v >= 0)` rejects negatives and NaN, and isinf rejects +infinity. Word space has no upper
    // limit, unlike the other settings.
    if (!(v >= 0) || std::isinf(v))
        throw EPdfInvalidValue(QStringLiteral("SetWordSpace --invalid word space"));
    m_wordSpace = v;
}

void TPdfCanvasAttribute::SetCharSpace(float v)
{
    if (!within(v, -30, 300))
        throw EPdfInvalidValue(QStringLiteral("SetCharSpace --invalid char space"));
    m_charSpace = v;
}

// Static, so TPdfCanvas::SetFont can check a size before it changes anything.
void TPdfCanvasAttribute::checkFontSize(float v)
{
    if (!within(v, 0, 300))
        throw EPdfInvalidValue(QStringLiteral("SetCharSpace --invalid font size"));
}

void TPdfCanvasAttribute::SetFontSize(float v)
{
    checkFontSize(v);
    m_fontSize = v;
}

void TPdfCanvasAttribute::SetFont(TPdfFont* font)
{
    m_font = font;
    // Cached so that TextWidth reads Type 1 widths without a cast per character. It is null for
    // other fonts and for no font.
    m_type1 = dynamic_cast<const TPdfType1Font*>(font);
}

void TPdfCanvasAttribute::SetLeading(float v)
{
    if (!within(v, 0, 300))
        throw EPdfInvalidValue(QStringLiteral("SetLeading --invalid font size"));
    m_leading = v;
}

void TPdfCanvasAttribute::SetHorizontalScaling(int v)
{
    if (v < 10 || v > 300)
        throw EPdfInvalidValue(QStringLiteral("SetHorizontalScaling --invalid font size"));
    m_hScaling = quint16(v);
}

// Scale is size / 1000 times the horizontal scaling in percent. Each glyph of positive width adds
// char space plus its width, and the final char space is taken off again. For example, size 10,
// scaling 100, char space 1 and widths 500 and 600 give (1 + 5) + (1 + 6) - 1 = 12.
double TPdfCanvasAttribute::TextWidth(QByteArrayView text) const
{
    const TPdfType1Font* type1 = m_type1;
    const double scale = double(m_fontSize) / 1000 * (m_hScaling != 100 ? m_hScaling / 100.0 : 1.0);
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        int units = 0;
        if (type1)
            units = type1->widthOf(code);
        else if (m_font)
            units = m_font->GetCharWidth(text, int(i) + 1);
        const double w = units * scale;
        if (w > 0)
            width += m_charSpace + w;
        // A space adds word space only when a character follows it, so a trailing space gets none.
        if (code == ' ' && i + 1 < text.size() && m_wordSpace > 0)
            width += m_wordSpace;
    }
    return width - m_charSpace;
}

// ---------------------------------------------------------------- TPdfCanvas

TPdfDictionary& TPdfCanvas::GetPage() const
{
    if (!m_page)
        throw EPdfInvalidOperation(QStringLiteral("GetPage --the Page is nil"));
    return *m_page;
}

// GetPage is called only for its throw when there is no page. MediaBox is [0 0 width height], so
// index 2 is the width and 3 the height. A short box or an entry that is not a TPdfNumber gives
// null.
TPdfNumber* TPdfCanvas::mediaBoxNumber(int index) const
{
    GetPage();
    if (m_mediaBox && m_mediaBox->ItemCount() >= 4)
        return dynamic_cast<TPdfNumber*>(m_mediaBox->Items(index));
    return nullptr;
}

float TPdfCanvas::GetPageHeight() const
{
    const TPdfNumber* height = mediaBoxNumber(3);
    // Without a usable MediaBox height, the document's default page height is used.
    return height ? float(height->Value) : float(m_doc.DefaultPageHeight);
}

void TPdfCanvas::CheckPageSize(int width, int height)
{
    // Callers checking one side pass 1 for the other, which always passes.
    if (width <= 0)
        throw EPdfInvalidValue(QStringLiteral("SetPageWidth --invalid page width"));
    if (height <= 0)
        throw EPdfInvalidValue(QStringLiteral("SetPageHeight --invalid page height"));
}

void TPdfCanvas::SetPageWidth(int w)
{
    CheckPageSize(w, 1);
    // Without a usable MediaBox the width is checked but stored nowhere.
    if (TPdfNumber* width = mediaBoxNumber(2))
        width->Value = w;
}

void TPdfCanvas::SetPageHeight(int h)
{
    CheckPageSize(1, h);
    if (TPdfNumber* height = mediaBoxNumber(3))
        height->Value = h;
}

void TPdfCanvas::SetPage(TPdfDictionary& page)
{
    if (m_page) {
        // Saved beside the page, never written, for a return to it.
        if (m_attr.Font())
            m_page->AddInternalItem("_Font"_ba, std::make_unique<TPdfName>(m_attr.Font()->Name()));
        m_page->AddInternalItem("_Font_Size"_ba, std::make_unique<TPdfReal>(m_attr.FontSize()));
        m_page->AddInternalItem("_Word_Space"_ba, std::make_unique<TPdfReal>(m_attr.WordSpace()));
        m_page->AddInternalItem("_Char_Space"_ba, std::make_unique<TPdfReal>(m_attr.CharSpace()));
        m_page->AddInternalItem("_Leading"_ba, std::make_unique<TPdfReal>(m_attr.Leading()));
        m_page->AddInternalItem("_HScalling"_ba, std::make_unique<TPdfNumber>(m_attr.HorizontalScaling()));
    }
    m_page = &page;
    // Either may be null for a page that lacks the entry; the drawing calls then write nothing.
    m_contents = dynamic_cast<TPdfStream*>(page.ValueByName("Contents"));
    m_mediaBox = page.PdfArrayByName("MediaBox");

    // Only a page the canvas has left before carries _Font. A missing real reads as 0 and a
    // missing scaling as 100.
    if (const TPdfName* font = page.PdfNameByName("_Font")) {
        auto real = [&page](const char* key) {
            const TPdfReal* r = page.PdfRealByName(key);
            return r ? float(r->Value) : 0.0f;
        };
        m_attr.SetFont(&m_doc.GetFont(font->Value));
        m_attr.SetFontSize(real("_Font_Size"));
        m_attr.SetWordSpace(real("_Word_Space"));
        m_attr.SetCharSpace(real("_Char_Space"));
        const TPdfNumber* scaling = page.PdfNumberByName("_HScalling");
        m_attr.SetHorizontalScaling(scaling ? scaling->Value : 100);
        m_attr.SetLeading(real("_Leading"));
        return;
    }
    // Clearing the font first makes the SetFont below differ from the current state, so it
    // registers Arial in this page's resources and writes its Tf.
    m_attr.SetFont(nullptr);
    SetFont("Arial", 10);
    m_attr.SetCharSpace(0);
    m_attr.SetWordSpace(0);
    m_attr.SetHorizontalScaling(100);
    m_attr.SetLeading(0);
}

// FreeDoc calls this so the canvas keeps no pointers into objects about to be freed.
void TPdfCanvas::dropPage()
{
    m_page = nullptr;
    m_contents = nullptr;
    m_mediaBox = nullptr;
    m_attr.SetFont(nullptr);
}

namespace {

// Gathers the bytes of one operator, or of a few, and appends them to the
// content stream in one go at end(). Numbers are formatted before anything is
// appended, so that a refused number leaves the stream as it was.
class Content {
public:
    explicit Content(QByteArray& out) : m_out(out) {}
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    // A piece that does not fit in the free space flushes first. A piece larger than the whole
    // buffer goes straight to the stream.
    Content& put(QByteArrayView s)
    {
        if (s.size() > kSize - m_size)
            flush();
        if (s.size() > kSize) {
            m_out.append(s);
            return *this;
        }
        std::copy_n(s.data(), s.size(), m_buffer + m_size);
        m_size += s.size();
        return *this;
    }
    Content& put(char c)
    {
        if (m_size == kSize)
            flush();
        m_buffer[m_size++] = c;
        return *this;
    }
    Content& real(double v)
    {
        char b[kRealBufferSize];
        return put(QByteArrayView(b, formatPdfRealTo(b, v)));
    }
    // A literal string's body: ( ) \ CR LF TAB BS FF escaped, all else unchanged.
    Content& escaped(QByteArrayView text)
    {
        for (char c : text) {
            // An escape takes two bytes, so at least two must be free before each character.
            if (kSize - m_size < 2)
                flush();
            if (const char e = textEscape(c)) {
                m_buffer[m_size++] = '\\';
                m_buffer[m_size++] = e;
            } else {
                m_buffer[m_size++] = c;
            }
        }
        return *this;
    }

    // Bytes still buffered reach the stream only here. A Content abandoned by an exception drops
    // them.
    void end() { flush(); }

private:
    void flush()
    {
        m_out.append(m_buffer, m_size);
        m_size = 0;
    }
    static constexpr qsizetype kSize = 1024;
    QByteArray& m_out;
    char m_buffer[kSize];
    qsizetype m_size = 0;
};

void checkFinite(double v)
{
    if (!std::isfinite(v))
        throw EPdfInvalidValue(QStringLiteral("FormatPdfReal --invalid real number"));
}

} // namespace

void TPdfCanvas::write(QByteArrayView bytes)
{
    // When the canvas is not writing, all output calls are no-ops.
    if (writing())
        m_contents->Stream().append(bytes);
}

void TPdfCanvas::writePoint(float x, float y, QByteArrayView op)
{
    if (!writing())
        return;
    // Both coordinates are checked before any byte, so the stream gets either the whole "x y op"
    // or nothing.
    checkFinite(x);
    checkFinite(y);
    Content(m_contents->Stream()).real(x).put(' ').real(y).put(op).end();
}

void TPdfCanvas::ShowText(QByteArrayView text)
{
    if (writing())
        Content(m_contents->Stream()).put('(').escaped(text).put(") Tj\n").end();
}

void TPdfCanvas::SetFontAndSize(QByteArrayView fontName, float size)
{
    if (!writing())
        return;
    checkFinite(size);
    Content(m_contents->Stream()).put(fontName).put(' ').real(size).put(" Tf\n").end();
}

void TPdfCanvas::SetCharSpace(float v)
{
    // An unchanged value writes nothing. m_attr checks the range and throws before the Tc operator
    // is written.
    if (v == m_attr.CharSpace())
        return;
    m_attr.SetCharSpace(v);
    if (writing())
        Content(m_contents->Stream()).real(v).put(" Tc\n").end();
}

void TPdfCanvas::SetWordSpace(float v)
{
    if (v == m_attr.WordSpace())
        return;
    m_attr.SetWordSpace(v);
    if (writing())
        Content(m_contents->Stream()).real(v).put(" Tw\n").end();
}

// Horizontal scaling and leading are only recorded for measuring; no operator is written for them.
void TPdfCanvas::SetHorizontalScaling(int v)
{
    if (v != m_attr.HorizontalScaling())
        m_attr.SetHorizontalScaling(v);
}

void TPdfCanvas::SetLeading(float v)
{
    if (v != m_attr.Leading())
        m_attr.SetLeading(v);
}

void TPdfCanvas::SetRGBFillColor(qint32 colour)
{
    if (!writing())
        return;
    // A colour is 0xBBGGRR, with red in the low byte, and a negative one counts as black. For
    // example, 0x336699 gives 153/255, 102/255 and 51/255, which is 0.6 0.4 0.2 rg.
    const quint32 c = colour < 0 ? 0 : quint32(colour);
    // Every label writes its colour; the line of the last colour is kept.
    if (c != m_colour || m_colourLine.isEmpty()) {
        m_colourLine = QByteArray();
        Content(m_colourLine)
            .real((c & 0xFF) / 255.0)
            .put(' ')
            .real(((c >> 8) & 0xFF) / 255.0)
            .put(' ')
            .real(((c >> 16) & 0xFF) / 255.0)
            .put(" rg\n")
            .end();
        m_colour = c;
    }
    m_contents->Stream().append(m_colourLine.constData(), m_colourLine.size());
}

void TPdfCanvas::SetFont(QByteArrayView alias, float size)
{
    // The size is checked before anything is written.
    TPdfCanvasAttribute::checkFontSize(size);
    TPdfFont& font = m_doc.GetFont(alias);
    // The same font at the same size changes nothing and writes nothing.
    if (&font == m_attr.Font() && size == m_attr.FontSize())
        return;
    const TPdfName* name = font.Data()->PdfNameByName("Name");
    TPdfDictionary* fonts = m_doc.PageResource(GetPage(), "Font");
    // The font's dictionary is added to the page's Font resources under its F name once per page.
    if (name && fonts && !fonts->ValueByName(name->Value))
        fonts->AddItem(name->Value, *font.Data());
    if (m_contents && name)
        SetFontAndSize("/" + EscapeName(name->Value), size);
    m_attr.SetFont(&font);
    m_attr.SetFontSize(size);
}

void TPdfCanvas::TextRect(const TPdfRect& rect, QByteArrayView text, TPdfAlignment alignment, bool clipping)
{
    // Left-aligned text needs no measuring.
    const double free = double(rect.Right) - rect.Left;
    // Right alignment shifts by the free width minus the text width; centring shifts by half of
    // that, rounded. For example, a rect from 100 to 300 with text 50 wide gives x = 250
    // right-aligned and x = 175 centred.
    double h = 0;
    if (alignment == TPdfAlignment::taRightJustify)
        h = std::nearbyint(free - TextWidth(text));
    else if (alignment == TPdfAlignment::taCenter)
        h = std::nearbyint((free - TextWidth(text)) / 2);
    const double x = rect.Left + h;
    // The baseline sits 0.85 of the font size below the top: at size 10 it is 8.5 points down.
    const double y = rect.Top - 0.85 * m_attr.FontSize();
    if (!writing())
        return;
    // Checked before the first byte, so that a bad rectangle writes nothing.
    for (double v : {double(rect.Left), double(rect.Top), double(rect.Right), double(rect.Bottom), x, y})
        checkFinite(v);
    // The rectangle becomes the clip path inside a saved graphics state, and GRestore after the
    // text lifts it again.
    if (clipping) {
        GSave();
        MoveTo(rect.Left, rect.Top);
        LineTo(rect.Left, rect.Bottom);
        LineTo(rect.Right, rect.Bottom);
        LineTo(rect.Right, rect.Top);
        ClosePath();
        Clip();
        NewPath();
    }
    // BeginText, MoveTextPoint, ShowText and EndText in one piece.
    Content(m_contents->Stream())
        .put("BT\n")
        .real(x)
        .put(' ')
        .real(y)
        .put(" Td\n(")
        .escaped(text)
        .put(") Tj\nET\n")
        .end();
    if (clipping)
        GRestore();
}

// ---------------------------------------------------------------- TPdfDoc

TPdfDoc::TPdfDoc(const Clock* clock) : m_clock(clock) {}

TPdfDoc::~TPdfDoc()
{
    FreeDoc();
}

PdfDate TPdfDoc::now() const
{
    // An injected clock gives a fixed time; without one, the local time now is used.
    return m_clock ? PdfDate::of(m_clock->now()) : localPdfDate(std::time(nullptr));
}

void TPdfDoc::NewDoc()
{
    // Any previous document is freed first. Objects are then numbered in this order: catalog,
    // outlines if used, info, then the root Pages node.
    FreeDoc();
    m_xref = std::make_unique<TPdfXref>();
    m_trailer = std::make_unique<TPdfTrailer>(m_xref.get());

    auto& catalog = m_xref->add(TPdfDictionary::CreateDictionary(m_xref.get()));
    catalog.AddName("Type"_ba, "Catalog"_ba);
    m_root = std::make_unique<TPdfCatalog>();
    m_root->SetData(&catalog);
    m_trailer->Attributes().AddItem("Root"_ba, catalog);

    if (UseOutlines) {
        auto& outlines = m_xref->add(TPdfDictionary::CreateDictionary(m_xref.get()));
        outlines.AddName("Type"_ba, "Outlines"_ba);
        m_outlineRoot = std::make_unique<TPdfOutlineRoot>();
        m_outlineRoot->SetData(&outlines);
        catalog.AddItem("Outlines"_ba, outlines);
    }

    auto& info = m_xref->add(TPdfDictionary::CreateDictionary(m_xref.get()));
    info.AddItem("Producer"_ba, std::make_unique<TPdfText>("Brackwell PDF 0.9"_ba));
    m_info = std::make_unique<TPdfInfo>();
    m_info->SetData(&info);
    m_trailer->Attributes().AddItem("Info"_ba, info);
    m_info->SetCreationDate(now());

    // Set before CreatePages, which calls GetRoot, and GetRoot throws while m_hasDoc is false.
    m_hasDoc = true;
    m_currentPages = &CreatePages(nullptr);
}

void TPdfDoc::NewMeasureDoc()
{
    NewDoc();
    AddPage();
    // A document with one page whose canvas is switched to measuring only.
    m_canvas.setMeasureOnly();
}

void TPdfDoc::FreeDoc()
{
    // The canvas stays, but without a page of the freed document.
    m_canvas.dropPage();
    // Fonts, wrappers and trailer refer to objects kept in m_xref, so the table is released after
    // them.
    m_fontList.clear();
    m_outlineRoot.reset();
    m_info.reset();
    m_root.reset();
    m_trailer.reset();
    m_xref.reset();
    m_currentPages = nullptr;
    m_hasDoc = false;
}

TPdfDictionary& TPdfDoc::CreatePages(TPdfDictionary* parent)
{
    auto& pages = m_xref->add(TPdfDictionary::CreateDictionary(m_xref.get()));
    pages.AddName("Type"_ba, "Pages"_ba);
    pages.AddItem("Kids"_ba, TPdfArray::CreateArray(m_xref.get()));
    pages.AddNumber("Count"_ba, 0);
    // A Pages parent gets the new node as a kid. Without one, the node becomes the catalog's
    // Pages.
    if (parent && parent->TypeOf() == "Pages")
        AddKid(*parent, pages);
    else
        GetRoot().SetPages(pages);
    return pages;
}

void TPdfDoc::AddKid(TPdfDictionary& parent, const TPdfDictionary& kid)
{
    TPdfArray* kids = parent.PdfArrayByName("Kids");
    kids->AddItem(kid);
    // Count is the number of direct kids, set again after each addition.
    parent.AddNumber("Count"_ba, kids->ItemCount());
}

TPdfDictionary* TPdfDoc::PageResource(const TPdfDictionary& page, QByteArrayView name) const
{
    const TPdfDictionary* resources = page.PdfDictionaryByName("Resources");
    // Null when the page has no Resources, or the resources have no dictionary of that name.
    return resources ? resources->PdfDictionaryByName(name) : nullptr;
}

TPdfDictionary& TPdfDoc::AddPage()
{
    if (!m_currentPages)
        throw EPdfInvalidOperation(QStringLiteral("AddPage --current pages null."));
    // The default size is checked before any object is added, so a bad default leaves the document
    // unchanged.
    TPdfCanvas::CheckPageSize(DefaultPageWidth, DefaultPageHeight);
    auto& page = m_xref->add(TPdfDictionary::CreateDictionary(m_xref.get()));
    AddKid(*m_currentPages, page);
    page.AddName("Type"_ba, "Page"_ba);
    page.AddItem("Parent"_ba, *m_currentPages);
    page.AddItem("MediaBox"_ba, TPdfArray::CreateNumArray(m_xref.get(), {0, 0, DefaultPageWidth, DefaultPageHeight}));

    auto resources = TPdfDictionary::CreateDictionary(m_xref.get());
    resources->AddItem("Font"_ba, TPdfDictionary::CreateDictionary(m_xref.get()));
    resources->AddItem("XObject"_ba, TPdfDictionary::CreateDictionary(m_xref.get()));
    auto procSet = TPdfArray::CreateArray(m_xref.get());
    for (QByteArray name : {"PDF"_ba, "Text"_ba, "ImageC"_ba})
        procSet->AddItem(std::make_unique<TPdfName>(std::move(name)));
    resources->AddItem("ProcSet"_ba, std::move(procSet));
    page.AddItem("Resources"_ba, std::move(resources));

    auto& contents = m_xref->add(TPdfStream::CreateStream(m_xref.get()));
    page.AddItem("Contents"_ba, contents);

    // The canvas stores the previous page's text state and draws on the new page from here on.
    m_canvas.SetPage(page);
    return page;
}

void TPdfDoc::SaveToStream(QIODevice& device)
{
    beginSave();
    // A random-access device is written from its start; a sequential one is written where it
    // stands. A failed seek throws the device's own error.
    if (!device.isSequential() && !device.seek(0))
        throw AppError(device.errorString());
    PdfWriter out(device);
    writeFile(out);
}

void TPdfDoc::SaveToStream(const PdfWriter::Sink& sink)
{
    beginSave();
    PdfWriter out(sink);
    writeFile(out);
}

void TPdfDoc::beginSave()
{
    if (!m_hasDoc)
        throw EPdfInvalidOperation(QStringLiteral("SaveToStream --there is no document to save."));
    // GetPage throws when the canvas has no page.
    m_canvas.GetPage(); // a document without a page cannot be saved

    // The modification date is taken again at each save.
    m_info->SetModDate(now());
    m_root->SaveOpenAction();
    if (m_outlineRoot)
        m_outlineRoot->Save();
}

void TPdfDoc::writeFile(PdfWriter& out)
{
    out.write("%PDF-1.2 \r\n");
    // Starts at 1 because entry 0 is the free entry. Each offset is taken just before its object
    // is written, so the xref points at the object's first byte.
    for (int i = 1; i < m_xref->ItemCount(); ++i) {
        TPdfXrefEntry& entry = m_xref->Items(i);
        entry.ByteOffset = out.pos();
        entry.Value->WriteValueToStream(out);
    }
    m_trailer->XrefAddress = out.pos();
    m_xref->WriteToStream(out);
    // Size counts every entry, the free one included. The key is there because the trailer's
    // constructor added it.
    m_trailer->Attributes().PdfNumberByName("Size")->Value = m_xref->ItemCount();
    m_trailer->WriteToStream(out);
    out.flush();
}

TPdfCanvas& TPdfDoc::GetCanvas()
{
    if (!m_hasDoc)
        throw EPdfInvalidOperation(QStringLiteral("GetCanvas --Document is null"));
    return m_canvas;
}

TPdfInfo& TPdfDoc::GetInfo()
{
    if (!m_hasDoc)
        throw EPdfInvalidOperation(QStringLiteral("GetInfo --this method can not use this state.."));
    return *m_info;
}

TPdfCatalog& TPdfDoc::GetRoot()
{
    if (!m_hasDoc)
        throw EPdfInvalidOperation(QStringLiteral("GetRoot --this method can not use this state.."));
    return *m_root;
}

TPdfOutlineRoot& TPdfDoc::GetOutlineRoot()
{
    if (!m_hasDoc)
        throw EPdfInvalidOperation(QStringLiteral("GetOutlineRoot --document is null.."));
    if (!m_outlineRoot)
        throw EPdfInvalidOperation(QStringLiteral("GetOutlineRoot --not use outline mode.."));
    return *m_outlineRoot;
}

TPdfFont& TPdfDoc::GetFont(QByteArrayView alias)
{
    if (!m_hasDoc)
        throw EPdfInvalidOperation(QStringLiteral("GetFont --document is null."));
    // Fonts are found by alias with a linear search; the first use of an alias creates the font.
    for (const auto& font : m_fontList)
        if (font->Name() == alias)
            return *font;
    return CreateFont(alias);
}

TPdfFont& TPdfDoc::CreateFont(QByteArrayView alias)
{
    auto font = createRegisteredFont(alias, *m_xref);
    // Resource names follow the list's size, so the first font is F0 and the second F1.
    font->Data()->AddName("Name"_ba, "F" + QByteArray::number(qsizetype(m_fontList.size())));
    m_fontList.push_back(std::move(font));
    return *m_fontList.back();
}

} // namespace bw::pdf

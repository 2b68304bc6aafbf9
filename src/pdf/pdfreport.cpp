/*
 * Lays out report pages and prints them into a PDF file. Containers own their children. Resizing a
 * container or changing a child's alignment gives client-aligned children the container's align
 * area, which for a page is its size less bevel and margins. Printing walks page, panels and
 * items, turning parent-relative bounds into page coordinates. TPdfReport holds settings until
 * BeginDoc opens a document, Print adds a page per call, and EndDoc writes and closes it.
 */
#include "pdf/pdfreport.h"

#include "platform/atomicfile.h"

namespace bw::pdf {

// ---------------------------------------------------------------- controls

void TRepControl::checkParent(const TRepContainer*) const {}

void TRepControl::SetBounds(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

void TRepControl::SetAlign(TAlign align)
{
    // An unchanged alignment causes no reflow; a control without a parent just keeps the value.
    if (align == m_align)
        return;
    m_align = align;
    if (m_parent)
        m_parent->AlignControls();
}

void TRepContainer::insertControl(std::unique_ptr<TRepControl> child)
{
    // checkParent runs before anything changes. If it throws, the container is untouched and the
    // child, still owned by the parameter, is freed.
    child->checkParent(this);
    child->m_parent = this;
    m_controls.push_back(std::move(child));
    if (m_controls.back()->Align() != TAlign::alNone)
        AlignControls();
}

void TRepContainer::DestroyComponents()
{
    m_controls.clear();
}

void TRepContainer::SetBounds(int left, int top, int width, int height)
{
    // This is measured before the base call overwrites the size. A move alone needs no reflow,
    // since children's bounds are relative to this container.
    const bool resized = width != Width() || height != Height();
    TRepControl::SetBounds(left, top, width, height);
    if (resized)
        AlignControls();
}

void TRepContainer::AlignControls()
{
    const TRect area = alignArea();
    // Every alClient child gets the whole area, so two of them overlap.
    for (const auto& child : m_controls)
        if (child->Align() == TAlign::alClient)
            child->SetBounds(area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
}

// ---------------------------------------------------------------- canvas

void TRepCanvas::TextRect(const TRect& rect, QByteArrayView text, TPdfAlignment alignment, bool clipping)
{
    // The page height flips y: on an 842-point page, top 32 and bottom 62 become PDF y 810 and
    // 780.
    const float h = PdfCanvas->GetPageHeight();
    PdfCanvas->TextRect(PdfRect(float(rect.Left), h - float(rect.Top), float(rect.Right), h - float(rect.Bottom)),
                        text, alignment, clipping);
}

// ---------------------------------------------------------------- page and panels

namespace {

// The raised bevel of a page takes one point on each side.
constexpr int kBevel = 1;

} // namespace

TRepPage::TRepPage() : TRepContainer(596, 842) {}

TRepPage::~TRepPage() = default;

TPdfCanvas& TRepPage::MeasureCanvas() const
{
    // The measuring document is made once and shared by every label on the page.
    if (!m_measureDoc) {
        auto doc = std::make_unique<TPdfDoc>();
        doc->NewMeasureDoc();
        m_measureDoc = std::move(doc);
    }
    return m_measureDoc->GetCanvas();
}

TRect TRepPage::alignArea() const
{
    // With the default 596 by 842 page and 32-point margins, the area runs from 33, 33 to 563,
    // 809.
    return {kBevel + m_margins.Left, kBevel + m_margins.Top, Width() - kBevel - m_margins.Right,
            Height() - kBevel - m_margins.Bottom};
}

void TRepPage::setMargin(int& margin, int v)
{
    // The same value, a negative one, or half the page width or more (298 for the default width)
    // is ignored; this limit holds for all four margins.
    if (v == margin || v < 0 || v >= Width() / 2.0)
        return;
    margin = v;
    AlignControls();
}

void TRepPage::Print(TRepCanvas& canvas)
{
    // The size is set before OnPrintPage runs, so the handler draws on a canvas already sized for
    // this page.
    canvas.PdfCanvas->SetPageHeight(Height());
    canvas.PdfCanvas->SetPageWidth(Width());
    if (OnPrintPage)
        OnPrintPage(*this, canvas);
    // Only panels are printed from a page, and their bounds are already page coordinates.
    for (int i = 0; i < ControlCount(); ++i)
        if (TRepPanel* panel = Controls(i).asPanel())
            panel->Print(canvas, panel->BoundsRect());
}

void TRepPanel::Print(TRepCanvas& canvas, const TRect& rect)
{
    for (int i = 0; i < ControlCount(); ++i) {
        TRepControl& child = Controls(i);
        TRect r = child.BoundsRect();
        // A label at 10, 5, 110, 35 in a panel printed at 33, 33 lands at 43, 38, 143, 68.
        r.Left += rect.Left;
        r.Right += rect.Left;
        r.Top += rect.Top;
        r.Bottom += rect.Top;
        if (TRepPanel* panel = child.asPanel())
            panel->Print(canvas, r);
        else if (TRepItem* item = child.asItem(); item && item->Printable)
            item->Print(canvas, r);
    }
}

void TRepLayoutPanel::Print(TRepCanvas& canvas, const TRect& rect)
{
    if (BeforePrint)
        BeforePrint(*this, canvas, rect);
    TRepPanel::Print(canvas, rect);
    if (AfterPrint)
        AfterPrint(*this, canvas, rect);
}

// ---------------------------------------------------------------- items and labels

void TRepItem::Print(TRepCanvas&, const TRect&) {}

void TRepItem::checkParent(const TRepContainer* parent) const
{
    // Items may stand only on panels; a null parent is accepted.
    if (parent && !parent->asPanel())
        throw AppError(QStringLiteral("this component must set on TRepPanel"));
}

void TRepCustomLabel::SetFontSize(float v)
{
    if (v > 0)
        m_fontSize = v;
}

void TRepCustomLabel::SetFontColor(qint32 v)
{
    if (v > 0x0FFFFFFF)
        throw EPdfInvalidValue(QStringLiteral("the color you selected is not allowed."));
    m_fontColor = v;
}

void TRepCustomLabel::SetWordSpace(float v)
{
    if (v >= 0)
        m_wordSpace = v;
}

const char* TRepCustomLabel::FontAlias() const
{
    static const char* const aliases[3][4] = {
        {"FixedWidth", "FixedWidth-Bold", "FixedWidth-Italic", "FixedWidth-BoldItalic"},
        {"Arial", "Arial-Bold", "Arial-Italic", "Arial-BoldItalic"},
        {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
    };
    // The row is the font and the column the style, with bold adding 1 and italic 2. Times bold
    // italic reads [2][3], "Times-BoldItalic", an alias createRegisteredFont knows.
    return aliases[int(m_fontName)][(m_fontBold ? 1 : 0) + (m_fontItalic ? 2 : 0)];
}

void TRepLabel::SetCaption(QString caption)
{
    m_caption = std::move(caption);
    // A label given one caption after another, as a page's labels taken again
    // for the next, keeps its buffer.
    pdfText(m_caption, m_text);
}

void TRepLabel::ApplyCanvasAttributes(TPdfCanvas& canvas) const
{
    canvas.SetFont(FontAlias(), FontSize());
    canvas.SetRGBFillColor(FontColor());
    canvas.SetWordSpace(WordSpace());
    if (AlignJustified) {
        // Char spacing is cleared before measuring so a value an earlier label left on the canvas
        // does not widen the text. A 100-point label with 80 points of text in 5 characters gets 5
        // points per gap. Text at or over the width keeps 0.
        canvas.SetCharSpace(0);
        const double w = canvas.TextWidth(m_text);
        const int n = CharCount(m_text);
        const double spacing = n < 2 ? 0 : (Width() - w) / (n - 1);
        if (spacing > 0)
            canvas.SetCharSpace(float(spacing));
    } else {
        canvas.SetCharSpace(CharSpace());
    }
}

double TRepLabel::GetTextWidth() const
{
    const TRepContainer* p = Parent();
    // The search climbs to the first page ancestor; a label on no page measures with a temporary
    // document below.
    while (p && !dynamic_cast<const TRepPage*>(p))
        p = p->Parent();
    if (auto page = static_cast<const TRepPage*>(p)) {
        TPdfCanvas& canvas = page->MeasureCanvas();
        // The attributes are set every time because the page canvas is shared and keeps whatever
        // the last label set.
        ApplyCanvasAttributes(canvas);
        return canvas.TextWidth(m_text);
    }
    // Not on a page: measure with a document of its own.
    TPdfDoc doc;
    doc.NewMeasureDoc();
    ApplyCanvasAttributes(doc.GetCanvas());
    return doc.GetCanvas().TextWidth(m_text);
}

void TRepLabel::Print(TRepCanvas& canvas, const TRect& rect)
{
    // An empty caption leaves the canvas's font and colours as they were.
    if (m_text.isEmpty())
        return;
    ApplyCanvasAttributes(*canvas.PdfCanvas);
    canvas.TextRect(rect, m_text, Alignment, Clipping);
}

// ---------------------------------------------------------------- TPdfReport

namespace {

// No modification date set: the day that stored date values count from.
constexpr PdfDate kNoModDate{1899, 12, 30, 0, 0, 0};

} // namespace

TPdfReport::TPdfReport(const Clock* clock) : m_clock(clock)
{
    // With a clock, the creation time is taken now as a QDateTime; without one, only the raw
    // system time is kept.
    if (clock)
        m_creationDate = clock->now();
    else
        m_madeAt = std::time(nullptr);
}

QDateTime TPdfReport::CreationDate() const
{
    return m_creationDate ? *m_creationDate : QDateTime::fromSecsSinceEpoch(m_madeAt);
}

QDateTime TPdfReport::ModDate() const
{
    return m_modDate ? *m_modDate
                     : QDateTime(QDate(kNoModDate.year, kNoModDate.month, kNoModDate.day), QTime(0, 0));
}

TPdfReport::~TPdfReport() = default;

void TPdfReport::checkClosed(const char* setter) const
{
    // Settings are copied into the document at BeginDoc, so changes between BeginDoc and EndDoc or
    // Abort are refused.
    if (m_doc)
        throw EPdfInvalidOperation(QString::fromLatin1(setter) + QStringLiteral(" --invalid operation."));
}

void TPdfReport::SetAuthor(const QString& v)
{
    checkClosed("SetAuthor");
    m_author = v;
}

void TPdfReport::SetCreator(const QString& v)
{
    checkClosed("SetCreator");
    m_creator = v;
}

void TPdfReport::SetKeyWords(const QString& v)
{
    checkClosed("SetKeyWords");
    m_keywords = v;
}

void TPdfReport::SetSubject(const QString& v)
{
    checkClosed("SetSubject");
    m_subject = v;
}

void TPdfReport::SetTitle(const QString& v)
{
    checkClosed("SetTitle");
    m_title = v;
}

void TPdfReport::SetCreationDate(const QDateTime& v)
{
    checkClosed("SetCreationDate");
    m_creationDate = v;
}

void TPdfReport::SetModDate(const QDateTime& v)
{
    checkClosed("SetModDate");
    m_modDate = v;
}

void TPdfReport::SetPageLayout(TPdfPageLayout v)
{
    checkClosed("SetPageLayout");
    m_pageLayout = v;
}

void TPdfReport::SetPageMode(TPdfPageMode v)
{
    checkClosed("SetPageMode");
    m_pageMode = v;
}

void TPdfReport::SetNonFullScreenPageMode(TPdfPageMode v)
{
    checkClosed("SetNonFullScreenPageMode");
    m_nonFullScreenPageMode = v == TPdfPageMode::pmFullScreen ? TPdfPageMode::pmUseNone : v;
}

void TPdfReport::SetUseOutlines(bool v)
{
    checkClosed("SetUseOutlines");
    m_useOutlines = v;
}

void TPdfReport::SetViewerPreference(TPdfViewerPreferences v)
{
    checkClosed("SetViewerPreference");
    m_viewerPreference = v;
}

void TPdfReport::BeginDoc()
{
    // A document still open is dropped unwritten.
    Abort();
    auto doc = std::make_unique<TPdfDoc>(m_clock);
    doc->UseOutlines = m_useOutlines;
    doc->CompressionMethod = CompressionMethod;
    doc->NewDoc();

    TPdfCatalog& root = doc->GetRoot();
    root.SetPageMode(m_pageMode);
    root.SetPageLayout(m_pageLayout);
    // pmUseNone and an empty viewer preference are left out of the catalog.
    if (m_nonFullScreenPageMode != TPdfPageMode::pmUseNone)
        root.SetNonFullScreenPageMode(m_nonFullScreenPageMode);
    if (!m_viewerPreference.isEmpty())
        root.SetViewerPreference(m_viewerPreference);

    TPdfInfo& info = doc->GetInfo();
    info.SetAuthor(m_author);
    if (m_creationDate)
        info.SetCreationDate(*m_creationDate);
    else
        info.SetCreationDate(localPdfDate(m_madeAt));
    info.SetCreator(m_creator);
    info.SetKeywords(m_keywords);
    if (m_modDate)
        info.SetModDate(*m_modDate);
    else
        info.SetModDate(kNoModDate);
    info.SetSubject(m_subject);
    info.SetTitle(m_title);

    m_doc = std::move(doc);
    m_pageCount = 0;
}

void TPdfReport::Print(TRepPage& page)
{
    if (!m_doc)
        throw EPdfInvalidOperation(QStringLiteral("Print --document is null.."));
    // Checked before the page is added, so a refused size leaves the document as it was.
    TPdfCanvas::CheckPageSize(page.Width(), page.Height());
    m_doc->AddPage();
    ++m_pageCount;
    // The pointer is taken after AddPage, so it belongs to the page just added.
    m_canvas.PdfCanvas = &m_doc->GetCanvas();
    page.Print(m_canvas);
}

void TPdfReport::EndDoc()
{
    if (!m_doc)
        throw AppError(QStringLiteral("document is null.."));
    // The file named before keeps its content until the new one is complete.
    AtomicFile file(FileName);
    if (!file.open())
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2").arg(FileName, file.errorString()));
    const auto writeFailed = [&] {
        return AppError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(FileName, file.errorString()));
    };
    // A failed write throws out of the callback. Abort runs only after a commit, so the document
    // stays open and the caller may retry or abort.
    m_doc->SaveToStream([&](const char* data, qsizetype size) {
        if (!file.write(data, size))
            throw writeFailed();
    });
    if (!file.commit())
        throw writeFailed();
    Abort();
}

void TPdfReport::Abort()
{
    // The canvas pointer is cleared together with the document it points into.
    m_canvas.PdfCanvas = nullptr;
    m_doc.reset();
}

} // namespace bw::pdf

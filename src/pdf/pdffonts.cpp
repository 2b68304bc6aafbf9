/*
 * Builds the font objects of a PDF document for the twelve standard Type 1 fonts and constructs
 * them by alias. TPdfFont adds a fresh dictionary to the object manager and keeps the alias as the
 * font's name. TPdfType1Font fills that dictionary and copies the static widths into its own
 * table, which GetCharWidth reads. Each macro-made class only passes its base font name and widths
 * on, and createRegisteredFont looks the alias up in a constant table.
 */
#include "pdf/pdffonts.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace bw::pdf {

TPdfFont::TPdfFont(TPdfObjectMgr& objectMgr, QByteArrayView alias) : m_name(alias.toByteArray())
{
    // Derived constructors reach this managed dictionary through Data() and fill it in.
    SetData(&objectMgr.add(TPdfDictionary::CreateDictionary(&objectMgr)));
}

// A font without a width table measures every character as 0.
int TPdfFont::GetCharWidth(QByteArrayView, int) const
{
    return 0;
}

TPdfType1Font::TPdfType1Font(TPdfObjectMgr& objectMgr, QByteArrayView alias, QByteArrayView baseFont,
                             const FontWidths& widths)
    : TPdfFont(objectMgr, alias), m_firstChar(32), m_lastChar(255)
{
    TPdfDictionary& d = *Data();
    d.AddName("Type"_ba, "Font"_ba);
    d.AddName("Subtype"_ba, "Type1"_ba);
    d.AddName("Encoding"_ba, "WinAnsiEncoding"_ba);
    // The width copy below uses the same m_firstChar as its offset, so the dictionary's FirstChar
    // and the table stay in step.
    d.AddNumber("FirstChar"_ba, m_firstChar);
    d.AddNumber("LastChar"_ba, m_lastChar);
    d.AddName("BaseFont"_ba, baseFont.toByteArray());
    // The widths go from the static table straight into the font's own (the
    // codes below FirstChar measure 0): an array of 224 number objects in the
    // dictionary, made and freed with every document, cost more than the
    // labels of a small report.
    std::copy(widths.begin(), widths.end(), m_widthTable.begin() + m_firstChar);
}

// Position counts from 1, so position 2 of "AB" reads 'B' and returns the entry at code 66. The
// cast to unsigned char makes codes 128 to 255 index the upper half of the table instead of going
// negative.
int TPdfType1Font::GetCharWidth(QByteArrayView text, int position) const
{
    return m_widthTable[static_cast<unsigned char>(text[position - 1])];
}

#define BW_PDF_DEFINE_FONT(Class, Base, Widths)                                         \
    Class::Class(TPdfObjectMgr& objectMgr, QByteArrayView alias)                        \
        : TPdfType1Font(objectMgr, alias, Base, Widths) {}

BW_PDF_DEFINE_FONT(TPdfFixedWidth, "Courier", kCourier)
BW_PDF_DEFINE_FONT(TPdfFixedWidthBold, "Courier-Bold", kCourierBold)
BW_PDF_DEFINE_FONT(TPdfFixedWidthItalic, "Courier-Oblique", kCourierOblique)
BW_PDF_DEFINE_FONT(TPdfFixedWidthBoldItalic, "Courier-BoldOblique", kCourierBoldOblique)
BW_PDF_DEFINE_FONT(TPdfArial, "Helvetica", kHelvetica)
BW_PDF_DEFINE_FONT(TPdfArialBold, "Helvetica-Bold", kHelveticaBold)
BW_PDF_DEFINE_FONT(TPdfArialItalic, "Helvetica-Oblique", kHelveticaOblique)
BW_PDF_DEFINE_FONT(TPdfArialBoldItalic, "Helvetica-BoldOblique", kHelveticaBoldOblique)
BW_PDF_DEFINE_FONT(TPdfTimesRoman, "Times-Roman", kTimesRoman)
BW_PDF_DEFINE_FONT(TPdfTimesBold, "Times-Bold", kTimesBold)
BW_PDF_DEFINE_FONT(TPdfTimesItalic, "Times-Italic", kTimesItalic)
BW_PDF_DEFINE_FONT(TPdfTimesBoldItalic, "Times-BoldItalic", kTimesBoldItalic)

#undef BW_PDF_DEFINE_FONT

namespace {

using FontFactory = std::unique_ptr<TPdfFont> (*)(TPdfObjectMgr&, QByteArrayView);

// One factory per class lets the registry hold plain function pointers that return the font as its
// base.
template <class T> std::unique_ptr<TPdfFont> make(TPdfObjectMgr& mgr, QByteArrayView alias)
{
    return std::make_unique<T>(mgr, alias);
}

// The font classes by alias, registered for the whole run: a constant table,
// nothing made at run time.
struct Registered {
    const char* alias;
    FontFactory make;
};
constexpr Registered kRegistry[] = {
    {"FixedWidth", &make<TPdfFixedWidth>},
    {"FixedWidth-Bold", &make<TPdfFixedWidthBold>},
    {"FixedWidth-Italic", &make<TPdfFixedWidthItalic>},
    {"FixedWidth-BoldItalic", &make<TPdfFixedWidthBoldItalic>},
    {"Arial", &make<TPdfArial>},
    {"Arial-Bold", &make<TPdfArialBold>},
    {"Arial-Italic", &make<TPdfArialItalic>},
    {"Arial-BoldItalic", &make<TPdfArialBoldItalic>},
    {"Times-Roman", &make<TPdfTimesRoman>},
    {"Times-Bold", &make<TPdfTimesBold>},
    {"Times-Italic", &make<TPdfTimesItalic>},
    {"Times-BoldItalic", &make<TPdfTimesBoldItalic>},
};

} // namespace

std::unique_ptr<TPdfFont> createRegisteredFont(QByteArrayView alias, TPdfObjectMgr& objectMgr)
{
    // This is a linear, case-sensitive byte comparison, and the matched alias becomes the font's
    // name.
    for (const Registered& font : kRegistry)
        if (alias == QByteArrayView(font.alias))
            return font.make(objectMgr, alias);
    throw AppError(QStringLiteral("Klasse %1 nicht gefunden").arg(QString::fromLatin1(alias)));
}

} // namespace bw::pdf

// Rows of lists with room for a capital's accent. Qt makes a list's row as
// tall as its font's line and clips the text there, but "Ä", "Ö" and "Ü" rise
// above the line in the usual desktop fonts: their dots were cut off, and
// "Özlem" read "Ozlem".
#pragma once

namespace bw {

// Makes the application's style give every row of an item view the rise of
// the accented capitals above and below the font's line (the rows draw their
// texts centred), over the style it has; once, however often it is called.
void giveRowsRoomForAccents();

} // namespace bw

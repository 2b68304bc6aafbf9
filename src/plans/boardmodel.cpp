/*
 * Models a timetable board of ten-minute rows, with a time column and one column per table, where
 * each placed match covers its start row and the row below. The model holds the tournament's
 * classes, a side list made of the chosen class's unplanned matches plus matches taken off the
 * board from other classes, and the matches placed on the current day, while m_cells maps each
 * cell to the index of the match in it. planFromList, move and takeOff turn drags into BoardDrop
 * values without changing the model; dropOnBoard stores the write first and only then applies it,
 * reloading from the database when the store throws BoardConflict. showBoard, chooseBoardClass and
 * showBoardDay read the database and feed the model.
 */
#include "plans/boardmodel.h"

#include "data/classkind.h"

#include <algorithm>
#include <array>

namespace bw {

namespace {

// Pairs a colour name, as kept in a class's farbe, with its RGB value.
struct NamedColour {
    const char* name;
    QRgb rgb;
};

constexpr std::array<NamedColour, 20> kColours{{
    {"clBlack", 0x000000},     {"clMaroon", 0x800000}, {"clGreen", 0x008000},    {"clOlive", 0x808000},
    {"clNavy", 0x000080},      {"clPurple", 0x800080}, {"clTeal", 0x008080},     {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},    {"clRed", 0xFF0000},    {"clLime", 0x00FF00},     {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},      {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
}};

// Row 0 is the header and column 0 holds the time labels, so matches live only in rows
// 1..kLastBoardRow and columns 1..columns-1.
bool isTableCell(int row, int column, int columns)
{
    return row >= 1 && row <= kLastBoardRow && column >= 1 && column < columns;
}

} // namespace

// Built once on first use, in table order.
const QStringList& boardColourNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const NamedColour& c : kColours)
            list.append(QString::fromLatin1(c.name));
        return list;
    }();
    return names;
}

// A name not in the table yields the fallback colour's value.
QColor boardColour(const QString& name)
{
    for (const NamedColour& c : kColours)
        if (name == QLatin1String(c.name))
            return QColor::fromRgb(c.rgb);
    return boardColour(kFallbackColour);
}

// Example: 09:25 gives 9 * 6 + 25 / 10 = 56; rowTime(56) is 09:20, so a time shows at the start of
// its ten-minute slot.
int boardRow(const QTime& time)
{
    return time.hour() * 6 + time.minute() / 10;
}

QTime rowTime(int row)
{
    return QTime(row / 6, row % 6 * 10);
}

QString rowLabel(int row)
{
    return rowTime(row).toString(QStringLiteral("hh:mm"));
}

QString classDisplayText(const QString& kbezeichnung, int system)
{
    const std::optional<ClassKind> kind = classKindOf(system);
    return kind ? kbezeichnung + QStringLiteral(" (") + kindName(*kind) + QLatin1Char(')') : kbezeichnung;
}

// The board starts on the first tournament day; nothing is placed here, showBoardDay does that.
void BoardModel::setTournament(int tid, const QDate& von, const QDate& bis)
{
    m_tid = tid;
    m_von = von;
    m_bis = bis;
    m_day = von;
}

// Placed matches refer to tables by column position, so new tables drop them until placeDay runs
// again.
void BoardModel::setTables(const QStringList& tables)
{
    m_tables = tables;
    m_placed.clear();
    rebuildCells();
}

// Each class becomes a kitem whose schiri field carries the class's display text; the chosen class
// and both lists are reset because they refer to the old classes.
void BoardModel::setClasses(const QList<BoardClassRow>& classes)
{
    m_classes.clear();
    for (const BoardClassRow& c : classes) {
        kitem k;
        k.KID = c.kid;
        k.schiri = classDisplayText(c.kbezeichnung, c.system);
        k.farbe = c.farbe;
        k.teamklasse = c.system == storedKind(ClassKind::Team);
        m_classes.append(k);
    }
    m_chosen = -1;
    m_entries.clear();
    m_takenOff.clear();
}

// An index out of range leaves no class chosen; the side list stays empty until setClassMatches
// fills it.
void BoardModel::chooseClass(int index)
{
    m_chosen = index >= 0 && index < m_classes.size() ? index : -1;
    m_entries.clear();
}

const kitem* BoardModel::chosenClassItem() const
{
    return m_chosen >= 0 ? &m_classes[m_chosen] : nullptr;
}

const kitem* BoardModel::classItem(int kid) const
{
    for (const kitem& c : m_classes)
        if (c.KID == kid)
            return &c;
    return nullptr;
}

// With no chosen class, or a farbe that is not a known name, the fallback colour is used.
QString BoardModel::chosenColour() const
{
    const kitem* chosen = chosenClassItem();
    return chosen && boardColourNames().contains(chosen->farbe) ? chosen->farbe : kFallbackColour;
}

// Every copy of the class's items keeps its own farbe, so all four lists are updated; m_cells
// holds indices only and needs no rebuild.
void BoardModel::setClassColour(int kid, const QString& farbe)
{
    for (kitem& c : m_classes)
        if (c.KID == kid)
            c.farbe = farbe;
    for (Placed& p : m_placed)
        if (p.item.KID == kid)
            p.item.farbe = farbe;
    for (kitem& e : m_entries)
        if (e.KID == kid)
            e.farbe = farbe;
    for (kitem& e : m_takenOff)
        if (e.KID == kid)
            e.farbe = farbe;
}

namespace {

// A row that waits for a time: none yet, and both names known.
bool waitsForTime(const BoardMatchRow& r)
{
    return !r.geplanteZeit && !r.spieler1.isEmpty() && !r.spieler2.isEmpty();
}

} // namespace

// elsewhere must hold the current rows of the classes returned by classesTakenOffElsewhere, as
// chooseBoardClass reads them.
void BoardModel::setClassMatches(const QList<BoardMatchRow>& rows, const QList<BoardMatchRow>& elsewhere)
{
    m_entries.clear();
    const QString farbe = chosenColour();
    for (const BoardMatchRow& r : rows) {
        if (!waitsForTime(r))
            continue;
        kitem k;
        k.nummer = r.nummer;
        k.spielnummer = r.spielnummer;
        k.KID = r.kid;
        k.farbe = farbe;
        k.spieler1 = r.spieler1;
        k.spieler2 = r.spieler2;
        m_entries.append(k);
    }
    const kitem* chosen = chosenClassItem();
    // A match of another class taken off stays listed while its row waits for
    // a time; planned again meanwhile, it is no longer kept.
    m_takenOff.removeIf([&](const kitem& off) {
        // A taken-off match of the chosen class stays only while it is among the waiting entries
        // just built; planned again or missing a name, it is dropped.
        if (chosen && off.KID == chosen->KID)
            return entryIndex(off.key()) < 0;
        const auto row = std::find_if(elsewhere.begin(), elsewhere.end(), [&](const BoardMatchRow& r) {
            return BoardMatchKey{r.kid, r.spielnummer, r.nummer} == off.key();
        });
        return row == elsewhere.end() || !waitsForTime(*row);
    });
    // Taken-off matches of the chosen class are already listed from its rows, so only those of
    // other classes are appended, keeping their own colour.
    for (const kitem& off : m_takenOff)
        if (!chosen || off.KID != chosen->KID)
            m_entries.append(off);
}

// Distinct class ids in taken-off order, the chosen class left out.
QList<int> BoardModel::classesTakenOffElsewhere() const
{
    QList<int> kids;
    const kitem* chosen = chosenClassItem();
    for (const kitem& off : m_takenOff)
        if ((!chosen || off.KID != chosen->KID) && !kids.contains(off.KID))
            kids.append(off.KID);
    return kids;
}

QString BoardModel::entryText(int index) const
{
    const kitem& e = m_entries.at(index);
    return e.spieler1 + QLatin1Char('-') + e.spieler2;
}

int BoardModel::entryIndex(const BoardMatchKey& key) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].key() == key)
            return i;
    return -1;
}

void BoardModel::setDay(const QDate& day)
{
    m_day = day;
    m_placed.clear();
    rebuildCells();
}

QString BoardModel::classColour(int kid) const
{
    for (const kitem& c : m_classes)
        if (c.KID == kid)
            return c.farbe;
    return {};
}

// Skips rows without a time or both names, on a table not on the board, or timed before 00:10 (row
// 0); an unknown class leaves farbe empty.
void BoardModel::placeDay(const QList<BoardMatchRow>& rows)
{
    m_placed.clear();
    m_placed.reserve(size_t(rows.size()));
    for (const BoardMatchRow& r : rows) {
        if (!r.geplanteZeit || r.spieler1.isEmpty() || r.spieler2.isEmpty())
            continue;
        const int column = columnOf(r.geplanterTisch);
        const int row = boardRow(*r.geplanteZeit);
        if (column == 0 || row < 1)
            continue;
        Placed p;
        p.item.nummer = r.nummer;
        p.item.spielnummer = r.spielnummer;
        p.item.KID = r.kid;
        p.item.schiri = r.schiri;
        p.item.farbe = classColour(r.kid);
        p.item.spieler1 = r.spieler1;
        p.item.spieler2 = r.spieler2;
        p.column = column;
        p.row = row;
        m_placed.push_back(std::move(p));
    }
    rebuildCells();
}

// Column 1 is the first table; 0 means the table is not on the board.
int BoardModel::columnOf(const QString& table) const
{
    const qsizetype i = m_tables.indexOf(table);
    return i < 0 ? 0 : int(i) + 1;
}

// Example: placed index 3 at row 56, column 2 writes 3 into cells 56 and 57 of that column; a
// match on the last row covers only that row. Where two matches overlap, the later one in m_placed
// wins the shared cell.
void BoardModel::rebuildCells()
{
    const int columns = columnCount();
    m_cells.assign(size_t(kBoardRows * columns), -1);
    for (size_t i = 0; i < m_placed.size(); ++i) {
        const Placed& p = m_placed[i];
        m_cells[size_t(p.row * columns + p.column)] = int(i);
        if (p.row < kLastBoardRow)
            m_cells[size_t((p.row + 1) * columns + p.column)] = int(i);
    }
}

int BoardModel::placedAt(int row, int column) const
{
    if (!isTableCell(row, column, columnCount()))
        return -1;
    return m_cells[size_t(row * columnCount() + column)];
}

// The copy flags which half the cell shows, ersteZeile for the start row and zweiteZeile for the
// row below, as cellText reads.
std::optional<kitem> BoardModel::cell(int row, int column) const
{
    const int i = placedAt(row, column);
    if (i < 0)
        return std::nullopt;
    const Placed& p = m_placed[size_t(i)];
    kitem k = p.item;
    k.ersteZeile = row == p.row;
    k.zweiteZeile = row != p.row;
    return k;
}

QString BoardModel::cellText(int row, int column) const
{
    if (row == 0)
        return column == 0 ? QStringLiteral("Uhrzeit") : column < columnCount() ? m_tables[column - 1] : QString();
    if (column == 0)
        return row <= kLastBoardRow ? rowLabel(row) : QString();
    const std::optional<kitem> k = cell(row, column);
    return !k ? QString() : k->ersteZeile ? k->spieler1 : k->spieler2;
}

BoardPlace BoardModel::placeOf(const Placed& p) const
{
    return {m_day, m_tables[p.column - 1], rowTime(p.row)};
}

std::optional<BoardDrop> BoardModel::dropOnto(const kitem& item, const std::optional<BoardPlace>& from, int row,
                                              int column) const
{
    // A match needs two rows: the last row has none below it.
    if (!isTableCell(row, column, columnCount()) || row == kLastBoardRow)
        return std::nullopt;
    BoardDrop drop;
    drop.item = item;
    // The dragged copy drops the half flags of the cell it was taken from.
    drop.item.ersteZeile = drop.item.zweiteZeile = false;
    drop.row = row;
    drop.column = column;
    drop.write.tid = m_tid;
    drop.write.match = item.key();
    drop.write.from = from;
    // Example: a drop on row 56 displaces matches of that column starting in rows 55, 56 or 57.
    drop.write.to = BoardPlace{m_day, m_tables[column - 1], rowTime(row)};
    // Whatever stands in the target's two cells goes off, and a match starting
    // one row above covers the first of them; the dropped match itself stays.
    for (const Placed& p : m_placed)
        if (p.column == column && std::abs(p.row - row) <= 1 && !(p.item.key() == item.key()))
            drop.write.displaced.append({p.item.key(), placeOf(p)});
    return drop;
}

std::optional<BoardDrop> BoardModel::planFromList(const BoardMatchKey& entry, int row, int column) const
{
    // Without a chosen class, or an entry no longer listed, nothing is planned.
    const int index = entryIndex(entry);
    if (index < 0 || !chosenClassItem())
        return std::nullopt;
    // An entry of another class (one the board took off) is planned for its own.
    kitem item = m_entries[index];
    std::optional<BoardDrop> drop = dropOnto(item, std::nullopt, row, column);
    if (drop)
        drop->fromList = true;
    return drop;
}

// Either half of a match finds it; dropping onto its own start cell is no move, so grabbing row 57
// of a match at 56 and dropping on 56 yields nothing.
std::optional<BoardDrop> BoardModel::move(int fromRow, int fromColumn, int toRow, int toColumn) const
{
    const int source = placedAt(fromRow, fromColumn);
    if (source < 0)
        return std::nullopt;
    const Placed& p = m_placed[size_t(source)];
    if (p.row == toRow && p.column == toColumn)
        return std::nullopt;
    return dropOnto(p.item, placeOf(p), toRow, toColumn);
}

// A take-off has a source place and no target; the drop's row and column stay unset, and apply
// goes by write.to being empty.
std::optional<BoardDrop> BoardModel::takeOff(int row, int column) const
{
    const int source = placedAt(row, column);
    if (source < 0)
        return std::nullopt;
    const Placed& p = m_placed[size_t(source)];
    BoardDrop drop;
    drop.item = p.item;
    drop.write.tid = m_tid;
    drop.write.match = p.item.key();
    drop.write.from = placeOf(p);
    return drop;
}

BoardChange BoardModel::apply(const BoardDrop& drop)
{
    BoardChange change;
    // change.columns collects each changed column once.
    const auto touch = [&](int column) {
        if (!change.columns.contains(column))
            change.columns.append(column);
    };
    const auto goes = [&](const Placed& p) {
        const bool displaced = std::any_of(drop.write.displaced.begin(), drop.write.displaced.end(),
                                           [&](const auto& d) { return d.first == p.item.key(); });
        const bool dropped = p.item.key() == drop.write.match;
        if (displaced || dropped)
            touch(p.column);
        // A displaced match, or the dragged one without a target, moves into m_takenOff, replacing
        // any older copy, and asks for the side list to be read again.
        const bool off = displaced || (dropped && !drop.write.to);
        if (off) {
            m_takenOff.removeIf([&](const kitem& k) { return k.key() == p.item.key(); });
            m_takenOff.append(p.item);
            change.relist = true;
        }
        return off;
    };
    auto moved = std::find_if(m_placed.begin(), m_placed.end(),
                              [&](const Placed& p) { return p.item.key() == drop.write.match; });
    // The moved match takes its new position before the removal pass, so that pass sees it at its
    // new cell and, having a target, keeps it; its old column is touched first.
    if (drop.write.to && moved != m_placed.end()) {
        touch(moved->column);
        moved->column = drop.column;
        moved->row = drop.row;
    }
    m_placed.erase(std::remove_if(m_placed.begin(), m_placed.end(), goes), m_placed.end());
    if (drop.write.to) {
        // A match planned from the list joins m_placed and leaves both the side list and
        // m_takenOff.
        if (drop.fromList) {
            m_placed.push_back({drop.item, drop.column, drop.row});
            const int index = entryIndex(drop.write.match);
            if (index >= 0) {
                m_entries.removeAt(index);
                change.listEntryRemoved = true;
            }
            m_takenOff.removeIf([&](const kitem& k) { return k.key() == drop.write.match; });
        }
        touch(drop.column);
    }
    // Removals shift indices in m_placed, so m_cells is rebuilt.
    rebuildCells();
    return change;
}

// Tables are set before the day is shown, since setTables clears the placed matches; the first
// class is chosen when there is one.
void showBoard(BoardModel& board, const QSqlDatabase& db, int tid)
{
    const BoardDays days = readBoardDays(db, tid);
    board.setTournament(tid, days.tvon, days.tbis);
    board.setClasses(readBoardClasses(db, tid));
    board.setTables(readBoardTables(db, tid));
    if (!board.classes().isEmpty())
        chooseBoardClass(board, db, 0);
    showBoardDay(board, db, days.tvon);
}

void chooseBoardClass(BoardModel& board, const QSqlDatabase& db, int index)
{
    board.chooseClass(index);
    QList<BoardMatchRow> elsewhere;
    // Rows of classes with taken-off matches are read so setClassMatches can tell which of them
    // still wait.
    for (const int kid : board.classesTakenOffElsewhere())
        if (const kitem* c = board.classItem(kid))
            elsewhere += readBoardClassMatches(db, kid, c->teamklasse);
    const kitem* chosen = board.chosenClassItem();
    board.setClassMatches(chosen ? readBoardClassMatches(db, chosen->KID, chosen->teamklasse) : QList<BoardMatchRow>(),
                          elsewhere);
}

void showBoardDay(BoardModel& board, const QSqlDatabase& db, const QDate& day)
{
    board.setDay(day);
    // An invalid day leaves the board empty.
    if (day.isValid())
        board.placeDay(readBoardDayMatches(db, board.tid(), day));
}

// Without a chosen class nothing is stored; otherwise the database is written before the model.
void storeBoardColour(BoardModel& board, const QSqlDatabase& db, const QString& farbe)
{
    const kitem* chosen = board.chosenClassItem();
    if (!chosen)
        return;
    const int kid = chosen->KID;
    storeClassColour(db, kid, farbe);
    board.setClassColour(kid, farbe);
}

BoardChange dropOnBoard(BoardModel& board, const QSqlDatabase& db, const BoardDrop& drop)
{
    // The model changes only after the store succeeds. On BoardConflict the side list and day are
    // read anew so the board shows the stored state, and the exception goes on to the caller.
    try {
        storeBoardWrite(db, drop.write);
    } catch (const BoardConflict&) {
        chooseBoardClass(board, db, board.chosenClass());
        showBoardDay(board, db, board.day());
        throw;
    }
    BoardChange change = board.apply(drop);
    // After a take-off or displacement the chosen class is read again, so the taken-off matches
    // appear in the side list.
    if (change.relist)
        chooseBoardClass(board, db, board.chosenClass());
    return change;
}

} // namespace bw

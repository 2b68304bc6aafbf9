// The floors' rows of a list or table: the texts a statement gave, kept in a
// vector behind the least a view asks of a model -- the rows' texts, a colour
// for the rows that have one, and the headers' labels. A view over it paints
// only the rows in view, as the desk's views do; item widgets would make an
// object of every cell, which the desk does not.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <utility>
#include <vector>

namespace bw::timing {

class PlainRows : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct Row {
        QStringList cells;
        QColor colour = {}; // invalid: the view's own
    };

    // The rows anew; `columns` and `rowLabels` label the headers (none: the
    // views' numbers).
    void setRows(std::vector<Row> rows, QStringList columns = {}, QStringList rowLabels = {})
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_columns = std::move(columns);
        m_rowLabels = std::move(rowLabels);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        return m_columns.isEmpty() && !m_rows.empty() ? int(m_rows.front().cells.size()) : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row& row = m_rows[size_t(index.row())];
        if (role == Qt::DisplayRole)
            return index.column() < row.cells.size() ? row.cells[index.column()] : QString();
        if (role == Qt::ForegroundRole && row.colour.isValid())
            return row.colour;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QStringList& labels = orientation == Qt::Horizontal ? m_columns : m_rowLabels;
        if (role == Qt::DisplayRole && section < labels.size())
            return labels[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<Row> m_rows;
    QStringList m_columns;
    QStringList m_rowLabels;
};

} // namespace bw::timing

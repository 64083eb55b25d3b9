#pragma once

#include <QAbstractTableModel>

#include <cstdint>

#include "log/traffic_log.h"

// The traffic log as a table for the log window. Changes to the log are
// gathered and applied together, a few times a second at most: one ranged
// removal for what fell out of the log, one ranged insertion for what came.
// Texts are made only when the view asks for them.
class TrafficLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TrafficLogModel(TrafficLogStore& log, QObject* parent = nullptr);
    ~TrafficLogModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row as one tab-separated line, as saved and copied.
    QString RowLine(int row) const;
    static constexpr int kFlushMs = 100;

    // Applies what the log gathered since the last update now.
    void Flush();
    // The event a row shows; null for a row that has left the log.
    const TrafficEvent* EventAt(int row) const;

signals:
    // After every update: rows, or only the log's counts, changed.
    void Flushed();

private:
    TrafficLogStore& m_log;
    std::uint64_t m_shownFirst;  // sequence number of row 0
    int m_shownCount = 0;
    std::uint64_t m_generation;
    bool m_flushQueued = false;
};

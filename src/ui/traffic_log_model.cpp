/*
 * Keeps its own picture of the log, a first sequence number and a row count, which trails the log
 * until Flush catches up. The log's listener only queues a Flush, and Flush announces the row
 * changes to the views. Since the log may move on in between, cells and copied lines go through
 * EventAt, which checks a row against the log as it stands.
 */
#include "ui/traffic_log_model.h"

#include <QTimer>

#include "log/traffic_format.h"

namespace {
QString Qs(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

TrafficLogModel::TrafficLogModel(TrafficLogStore& log, QObject* parent)
    : QAbstractTableModel(parent),
      m_log(log),
      m_shownFirst(log.FirstSequence()),
      m_shownCount(static_cast<int>(log.Size())),
      m_generation(log.Generation())
{
    // A flood brings one datagram per turn of the event loop: the view takes
    // what came at most every kFlushMs, in one insertion, and stays smooth.
    m_log.SetChangeListener([this] {
        // One timer covers every change until it fires.
        if (m_flushQueued)
            return;
        m_flushQueued = true;
        QTimer::singleShot(kFlushMs, this, [this] { Flush(); });
    });
}

// The listener captures this model, so it must go first; the log has to outlive the model.
TrafficLogModel::~TrafficLogModel() { m_log.SetChangeListener({}); }

void TrafficLogModel::Flush()
{
    m_flushQueued = false;
    if (m_generation != m_log.Generation()) {
        beginResetModel();
        m_generation = m_log.Generation();
        m_shownFirst = m_log.FirstSequence();
        m_shownCount = static_cast<int>(m_log.Size());
        endResetModel();
        emit Flushed();
        return;
    }
    // What fell out of the log since the last turn leaves the top at once.
    const std::uint64_t gone = m_log.FirstSequence() - m_shownFirst;
    if (gone > 0 && m_shownCount > 0) {
        // More may be gone than was shown: with 100 rows shown and 250 events gone, 100 rows are
        // removed.
        const int removed = static_cast<int>(std::min<std::uint64_t>(gone, static_cast<std::uint64_t>(m_shownCount)));
        beginRemoveRows({}, 0, removed - 1);
        m_shownCount -= removed;
        endRemoveRows();
    }
    // Moves even when no rows were shown, or later rows would map to wrong events.
    m_shownFirst = m_log.FirstSequence();
    const int now = static_cast<int>(m_log.Size());
    if (now > m_shownCount) {
        beginInsertRows({}, m_shownCount, now - 1);
        m_shownCount = now;
        endInsertRows();
    }
    emit Flushed();
}

const TrafficEvent* TrafficLogModel::EventAt(int row) const
{
    const std::uint64_t sequence = m_shownFirst + static_cast<std::uint64_t>(row);
    // With row 0 at sequence 500 and the log now starting at 510, rows 0 to 9 give null and blank
    // cells until the next Flush.
    if (row < 0 || sequence < m_log.FirstSequence() || sequence >= m_log.FirstSequence() + m_log.Size())
        return nullptr;
    return &m_log.At(static_cast<std::size_t>(sequence - m_log.FirstSequence()));
}

int TrafficLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shownCount; }

int TrafficLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTrafficColumnCount;
}

QVariant TrafficLogModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const TrafficEvent* event = EventAt(index.row());
    if (event == nullptr)
        return {};
    return Qs(FormatTrafficColumn(*event, static_cast<TrafficColumn>(index.column()), TrafficText::Cell));
}

QVariant TrafficLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kTrafficColumnCount)
        return {};
    return Qs(TrafficColumnTitle(static_cast<TrafficColumn>(section)));
}

QString TrafficLogModel::RowLine(int row) const
{
    const TrafficEvent* event = EventAt(row);
    return event == nullptr ? QString() : Qs(TrafficTsvLine(*event));
}

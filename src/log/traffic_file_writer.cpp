/*
 * Open writes the format's start; after that each report is encoded into one reused buffer and
 * appended, until the first failure.
 */
#include "log/traffic_file_writer.h"

bool CTrafficFileWriter::Open(const std::string& path, std::string& why, TrafficFileFormat format)
{
    if (!m_file.Create(path, why))
        return false;
    m_path = path;
    m_encoder = MakeTrafficEncoder(format);
    m_piece.clear();
    m_encoder->Begin(m_piece);
    if (!m_file.Append(m_piece)) {
        why = m_failure = m_file.Failure();
        return false;
    }
    return true;
}

void CTrafficFileWriter::Record(const TrafficReport& report)
{
    // The first failure is final: later events are skipped, so no gap forms inside the file.
    if (!m_encoder || !m_failure.empty())
        return;
    m_piece.clear();
    m_encoder->Add(EventOf(report), m_piece);
    // An event the encoder gives no output for is not counted.
    if (m_piece.empty())
        return;
    if (m_file.Append(m_piece))
        ++m_events;
    else
        m_failure = m_file.Failure() + "; the recording stops here, every event before it is kept";
}

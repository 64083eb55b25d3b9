#pragma once

#include <QString>

#include <vector>

#include "transport/traffic_observer.h"

class FilesInUse;
class QWidget;

// The sends among the events written as a command set file, whole or not at
// all. A box says why when nothing was written: no send among the events,
// more steps than a set file holds, a file a window is reading or recording
// to, or the file could not be written (the earlier file then stays as it was).
bool SaveEventsAsSet(QWidget* parent, const std::vector<TrafficEvent>& events, const QString& path,
                     const FilesInUse& filesInUse);

// The file dialog for a set to save; empty when cancelled.
QString ChooseSetPathToSave(QWidget* parent);

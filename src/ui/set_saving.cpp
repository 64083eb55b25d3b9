/*
 * Turns logged events into a command set file. The path, an empty set and the set's own limits are
 * checked in that order before the file is opened, and each refusal shows its box and returns
 * false, so a caller need not report it again.
 */
#include "ui/set_saving.h"

#include <QFileDialog>
#include <QMessageBox>

#include "commandset/command_set_file.h"
#include "commandset/files_in_use.h"
#include "transport/atomic_file.h"

bool SaveEventsAsSet(QWidget* parent, const std::vector<TrafficEvent>& events, const QString& path,
                     const FilesInUse& filesInUse)
{
    // An empty refusal means the path is free to write.
    if (const std::string refusal = filesInUse.SaveRefusal(path.toStdString()); !refusal.empty()) {
        QMessageBox::warning(parent, QStringLiteral("세트 저장"), QString::fromStdString(refusal));
        return false;
    }
    const CommandSet set{StepsFromEvents(events)};
    if (set.steps.empty()) {
        QMessageBox::information(parent, QStringLiteral("세트 저장"),
                                 QStringLiteral("세트로 저장할 명령이 없습니다.\n보낸 명령만 세트의 단계가 됩니다 "
                                                "(거부되거나 실패한 전송은 제외)."));
        return false;
    }
    if (const std::string refusal = SetSavingRefusal(set); !refusal.empty()) {
        QMessageBox::warning(parent, QStringLiteral("세트 저장"),
                             QStringLiteral("저장하지 않았습니다: %1\n기록을 나누어 (\"표시\" 또는 줄을 골라) 저장하십시오.")
                                 .arg(QString::fromStdString(refusal)));
        return false;
    }
    AtomicFileWriter file(path.toStdString());
    std::string why;
    // The chain stops at the first step that fails, so the box shows that step's reason.
    if (!file.Open(why) || !file.Write(WriteCommandSet(set), why) || !file.Commit(why)) {
        QMessageBox::warning(parent, QStringLiteral("세트 저장"),
                             QStringLiteral("%1 에 저장하지 못했습니다: %2\n이전 파일은 그대로 있습니다.")
                                 .arg(path, QString::fromStdString(why)));
        return false;
    }
    return true;
}

QString ChooseSetPathToSave(QWidget* parent)
{
    // The dialog itself asks before an existing file is replaced; SaveEventsAsSet does not ask
    // again.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("세트 저장"), QStringLiteral("morvane-set.toml"),
                                        QStringLiteral("명령 세트 (*.toml)"));
}

#include "platform/windows/Choosers.h"

#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/ScriptedRuntime.h"

#include <QApplication>
#include <QFileDialog>

namespace {

bool interactive()
{
    return dynamic_cast<InteractiveRuntime*>(&windowRuntime()) != nullptr;
}

QString depart(const std::filesystem::path& start)
{
    return QString::fromStdString((start.empty() ? std::filesystem::current_path() : start).string());
}

} // namespace

std::filesystem::path chooseFile(const FileChoice& choice)
{
    if (ScriptedRuntime* script = activeScript()) {
        const auto f = script->nextFile("le choix d'un fichier (« " + choice.title + " »)");
        return f ? *f : std::filesystem::path();
    }
    if (!interactive())
        return {};
    QFileDialog dialogue(QApplication::activeWindow(), QString::fromStdString(choice.title), depart(choice.start),
                         QString::fromStdString(choice.filter));
    dialogue.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogue.setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.extension.empty())
        dialogue.setDefaultSuffix(QString::fromStdString(choice.extension));
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return {};
    return dialogue.selectedFiles().front().toStdString();
}

std::filesystem::path chooseFolder(const std::string& title, const std::filesystem::path& start)
{
    if (ScriptedRuntime* script = activeScript()) {
        const auto f = script->nextFolder("le choix d'un dossier (« " + title + " »)");
        return f ? *f : std::filesystem::path();
    }
    if (!interactive())
        return {};
    const QString choisi = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                             QString::fromStdString(title), depart(start));
    return choisi.isEmpty() ? std::filesystem::path() : std::filesystem::path(choisi.toStdString());
}

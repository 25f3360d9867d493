/*
 * Asks for a file or folder through one of two interchangeable drivers: Qt dialogs for a person,
 * or the answers of a running script. chooseFile and chooseFolder fetch the driver afresh at each
 * call and pass the request on; an empty path means that nothing was chosen. installeTraductionsQt
 * separately sets the French locale and loads Qt's own French texts.
 */
#include "platform/windows/Choosers.h"

#include "platform/windows/Ecran.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/ModeleFichiersFrancais.h"
#include "platform/windows/SessionDriver.h"

#include <QApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// Chooses a file or a folder; an empty path: cancelled.
class ChooserDriver {
public:
    virtual ~ChooserDriver() = default;
    virtual std::filesystem::path file(const FileChoice& choice) = 0;
    virtual std::filesystem::path folder(const std::string& title, const std::filesystem::path& start) = 0;
};

// The desktop's dialogs under the interactive runtime; nothing under any other.
class DialogChooser : public ChooserDriver {
public:
    std::filesystem::path file(const FileChoice& choice) override
    {
        // Without the interactive runtime no dialog is built, and the caller gets the same empty
        // path as for a cancelled choice.
        if (!interactive())
            return {};
        QFileDialog dialogue(nullptr, QString::fromStdString(choice.title), depart(choice.start),
                             QString::fromStdString(choice.filter));
        tiensAuDessus(dialogue, fenetreQuiDemande());
        dialogue.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving must accept a name that does not exist yet, while opening requires an existing
        // file.
        dialogue.setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!choice.extension.empty())
            dialogue.setDefaultSuffix(QString::fromStdString(choice.extension));
        // The dialog accepts an existing file name without asking, so a caller that saves must
        // settle the question of overwriting itself.
        dialogue.setOption(QFileDialog::DontConfirmOverwrite);
        francise(dialogue);
        // Both tests matter: front() on an empty list would be undefined behaviour.
        if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
            return {};
        return dialogue.selectedFiles().front().toStdString();
    }

    std::filesystem::path folder(const std::string& title, const std::filesystem::path& start) override
    {
        if (!interactive())
            return {};
        QFileDialog dialogue(nullptr, QString::fromStdString(title), depart(start));
        tiensAuDessus(dialogue, fenetreQuiDemande());
        dialogue.setFileMode(QFileDialog::Directory);
        dialogue.setOption(QFileDialog::ShowDirsOnly);
        francise(dialogue);
        if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
            return {};
        return dialogue.selectedFiles().front().toStdString();
    }

private:
    // The concrete type of the current runtime decides, and it is looked at on each call, so a
    // change of runtime takes effect at the next choice.
    static bool interactive() { return dynamic_cast<InteractiveRuntime*>(&windowRuntime()) != nullptr; }

    static QString depart(const std::filesystem::path& start)
    {
        // An empty start opens the dialog in the process's working directory.
        return QString::fromStdString((start.empty() ? std::filesystem::current_path() : start).string());
    }
};

// The script's next `file` or `folder` instruction.
class ScriptChooser : public ChooserDriver {
public:
    std::filesystem::path file(const FileChoice& choice) override
    {
        // The text passed along names the choice being made, with its title. A missing answer
        // becomes an empty path, as when a person cancels.
        const auto f = activeScript()->nextFile("le choix d'un fichier (« " + choice.title + " »)");
        return f ? *f : std::filesystem::path();
    }

    std::filesystem::path folder(const std::string& title, const std::filesystem::path& /*start*/) override
    {
        const auto f = activeScript()->nextFolder("le choix d'un dossier (« " + title + " »)");
        return f ? *f : std::filesystem::path();
    }
};

// Both drivers are built once and live until the program ends, so the returned reference stays
// valid whichever one sessionDriver selects.
ChooserDriver& driver()
{
    static DialogChooser dialog;
    static ScriptChooser script;
    return sessionDriver<ChooserDriver>(dialog, script);
}

} // namespace

std::filesystem::path chooseFile(const FileChoice& choice)
{
    return driver().file(choice);
}

std::filesystem::path chooseFolder(const std::string& title, const std::filesystem::path& start)
{
    return driver().folder(title, start);
}

bool installeTraductionsQt()
{
    // Set only after a successful load: later calls then return at once instead of installing a
    // second translator, while a failed load can be tried again.
    static QTranslator* traduction = nullptr;
    // The default locale is set before the translation is looked for, so dates and numbers
    // formatted with it are French even when this function returns false.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    if (traduction)
        return true;
    auto lue = std::make_unique<QTranslator>();
    if (!lue->load(QLocale(QLocale::French, QLocale::France), "qtbase", "_",
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // installTranslator does not take ownership, and the translator must outlive its use by the
    // application, so it is released from the unique_ptr and kept. On the failure path above, the
    // unique_ptr frees it.
    traduction = lue.release();
    QCoreApplication::installTranslator(traduction);
    return true;
}

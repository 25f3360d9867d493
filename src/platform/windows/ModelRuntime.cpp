/*
 * Logs the window commands it receives, then lets the model apply them or asks the user through
 * the subclass's virtual methods. The user's reply is put into the model's answer, as valeur for a
 * question or texte for a picture. The log file is flushed before the calls that may wait for the
 * user.
 */
#include "platform/windows/ModelRuntime.h"

#include "platform/windows/WindowNames.h"

ModelRuntime::ModelRuntime(std::filesystem::path descriptions)
    : model_(std::move(descriptions))
{
}

void ModelRuntime::setLogFile(const std::filesystem::path& file, const std::string& firstLine)
{
    logFile_.close();
    // close() sets the fail bit when no file was open; it is cleared so that the test below
    // concerns this open alone.
    logFile_.clear();
    logFile_.open(file, std::ios::binary | std::ios::trunc);
    if (!logFile_)
        throw WindowRuntimeStop("Impossible d'écrire le journal des commandes " + file.string());
    if (!firstLine.empty())
        logFile_ << firstLine << '\n'
                 << std::flush;
}

void ModelRuntime::flushLog()
{
    if (logFile_.is_open())
        logFile_.flush();
}

// The two logs are independent: keepLog(false) stops the one in memory, not the file.
void ModelRuntime::logCommand(const std::string& commande)
{
    if (keepLog_)
        log_.push_back(commande);
    if (logFile_.is_open())
        logFile_ << commande << '\n';
}

RuntimeAnswer ModelRuntime::addTableRow(const std::string& commande, std::string_view table, std::string_view ligne)
{
    logCommand(commande);
    return model_.addTableRow(table, ligne);
}

void ModelRuntime::noteBox(const std::string& titre, const std::string& message)
{
    logCommand("BOITE," + titre + "," + message);
    model_.addMessage(titre, message);
}

RuntimeAnswer ModelRuntime::askKeeping(const std::string& commande)
{
    // Tested before logging, because execute logs the command itself and would otherwise enter it
    // twice.
    if (!commenceParNom(commande, "OUINON,") && !memeNom(commande, "OUINON"))
        return execute(commande);
    logCommand(commande);
    const CommandParts p = splitCommand(commande, 1);
    RuntimeAnswer a = model_.apply("ECRAN,COURANT");
    flushLog();
    a.valeur = askYesNoKeeping(p.rest) ? 1 : 0;
    return a;
}

RuntimeAnswer ModelRuntime::execute(const std::string& commande)
{
    logCommand(commande);

    if (commenceParNom(commande, "ECRAN,SAISIE")) {
        flushLog();
        const std::string code = entryWait();
        // The code is set and the old messages dropped before the model is asked for its answer,
        // which thus follows the entry.
        model_.setAnswerCode(code);
        model_.clearMessages();
        return model_.apply("ECRAN,COURANT");
    }
    if (commenceParNom(commande, "OUINON,") || memeNom(commande, "OUINON")) {
        const CommandParts p = splitCommand(commande, 1);
        RuntimeAnswer a = model_.apply("ECRAN,COURANT");
        flushLog();
        a.valeur = askYesNo(p.rest) ? 1 : 0;
        return a;
    }
    RuntimeAnswer a = model_.apply(commande);
    if (commenceParNom(commande, "INFO,") || commenceParNom(commande, "ERREUR,")) {
        // The model has already applied the command, so the last message is the one to show;
        // back() needs that list not to be empty.
        flushLog();
        showMessage(model_.messages().back());
    } else if (commenceParNom(commande, "MESSAGE,"))
        showStatus(model_.messages().back().text);
    else if (commenceParNom(commande, "MULTITACHE"))
        processPending();
    else if (const auto appel = procedureCall(commande); appel && memeNom((*appel)[0], "ChangerLogo")) {
        flushLog();
        // Item 0 is the procedure's name, item 1 its first argument; without one the folder is
        // empty.
        a.texte = choosePicture(appel->size() > 1 ? (*appel)[1] : std::string());
    }
    return a;
}

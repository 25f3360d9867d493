#include <QApplication>
#include <QByteArray>

#include "platform/process/Ressources.h"
#include "platform/windows/Choosers.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowRuntime.h"
#include "print/Grapheur.h"
#include "services/BoiteMessage.h"
#include "services/DonneesReference.h"
#include "services/Horloge.h"
#include "services/WinDev.h"
#include "shell/Demarrage.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const char* const kUsage = "ifcsocial [--root DIR] [--script FILE [--log FILE]] [--date YYYYMMDD] [--grapher FILE]\n";

struct Options {
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> log;
    std::optional<std::filesystem::path> root;
    std::optional<std::filesystem::path> grapher;
    std::optional<std::filesystem::path> date; // YYYYMMDD
};

// The window descriptions shipped with the program.
std::filesystem::path dossierDescriptions()
{
    return CheminRessource(std::filesystem::path("resources") / "windows");
}

// $XDG_DATA_HOME/ifcsocial, else ~/.local/share/ifcsocial.
std::filesystem::path racineParDefaut()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "ifcsocial";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "ifcsocial";
}

} // namespace

// The session: start-up, main menu and shutdown, all through the gateway.
int ExecuteSession(const std::optional<std::filesystem::path>& racine)
{
    ParametresApplication parametres;
    parametres.racine = racine.value_or(racineParDefaut());
    parametres.donneesReference = DossierDonneesReference();
    parametres.fichierProgramme = QCoreApplication::applicationFilePath().toStdString();
    const IssueApplication issue = LanceApplication(parametres);
    if (issue.statut != 0)
        std::cerr << issue.message << "\n";
    return issue.statut;
}

int main(int argc, char** argv)
{
    // Every file the program makes is its owner's only, like the data: what
    // a person saves (the PDF, the Word document, the exported archive, the
    // session log) holds salaries and birth dates too.
    ::umask(077);
#if defined(__GLIBC__)
    // The PDF writer compresses each page through two buffers of 10 MB that
    // it allocates and frees again. With glibc's adaptive thresholds they go
    // back to the system after every page and are mapped and faulted in anew
    // for the next one, which costs more than drawing the page: blocks that
    // large stay in the heap, and the heap is trimmed past 64 MB only.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto valeur = [&]() -> std::optional<std::filesystem::path> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::filesystem::path(argv[++i]);
        };
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::optional<std::filesystem::path>* cible = arg == "--script" ? &options.script
            : arg == "--log"                                            ? &options.log
            : arg == "--root"                                           ? &options.root
            : arg == "--grapher"                                        ? &options.grapher
            : arg == "--date"                                           ? &options.date
                                                                        : nullptr;
        if (!cible) {
            std::cerr << "Option inconnue : " << arg << "\n"
                      << kUsage;
            return 2;
        }
        *cible = valeur();
        if (!*cible) {
            std::cerr << "Valeur manquante après " << arg << "\n"
                      << kUsage;
            return 2;
        }
    }
    if (options.log && !options.script) {
        std::cerr << "--log ne s'emploie qu'avec --script\n"
                  << kUsage;
        return 2;
    }
    // The program's date for the whole run: today, the study dates by
    // default, the keys made from the clock.
    std::string premiereLigneJournal;
    if (options.date) {
        const std::string texte = options.date->string();
        const auto date = lisDateFixee(texte);
        if (!date) {
            std::cerr << "Date invalide après --date : " << texte << " (AAAAMMJJ attendu, par exemple 20251231)\n"
                      << kUsage;
            return 2;
        }
        installClock(std::make_unique<DatedClock>(date->annee, date->mois, date->jour));
        premiereLigneJournal = "# --date " + texte;
    }

    if (!options.script && !options.grapher && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::cerr << "Aucun affichage graphique : lancez ifcsocial dans une session graphique, "
                     "ou ifcsocial --script FICHIER.\n";
        return 2;
    }
    // A scripted session and the grapher show no window.
    if ((options.script || options.grapher) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt has set the C library to the desktop's locale; numbers written and read
    // with the C library (exports, field bounds) keep their decimal point.
    std::setlocale(LC_NUMERIC, "C");

    if (options.grapher) {
        std::string erreur;
        const int statut = ExecuteGrapheurExterne(options.grapher->string(), erreur);
        if (statut != 0) {
            for (char& c : erreur)
                if (c == '\r')
                    c = '\n';
            std::cerr << "Grapheur : " << erreur << "\n";
        }
        return statut;
    }

    if (!options.script) {
        // Qt's dialogs (file chooser, print set-up) speak French as the program does.
        installeTraductionsQt();
        try {
            auto interactif = std::make_unique<InteractiveRuntime>(dossierDescriptions());
            interactif->keepLog(false);
            installWindowRuntime(std::move(interactif));
            const int statut = ExecuteSession(options.root);
            TermineWinDev();
            installWindowRuntime(nullptr);
            return statut;
        } catch (const std::exception& erreur) {
            std::cerr << "Erreur : " << erreur.what() << "\n";
            return 1;
        }
    }

    ScriptedRuntime* runtime = nullptr;
    try {
        auto scripted = std::make_unique<ScriptedRuntime>(readWindowScript(*options.script), dossierDescriptions());
        if (options.log)
            scripted->setLogFile(*options.log, premiereLigneJournal);
        runtime = scripted.get();
        installWindowRuntime(std::move(scripted));
        // The system's own message box takes its button from the script.
        setMessageBoxResponder([runtime](const std::string& titre, const std::string& message, uint16_t) {
            runtime->noteBox(titre, message);
            return runtime->nextBox("la boîte de message « " + titre + " » : " + message).value_or(0);
        });

        const int statut = ExecuteSession(options.root);
        TermineWinDev();
        runtime->finish();
        std::cout << "Script " << options.script->filename().string() << " joué : " << runtime->log().size()
                  << " commande(s) reçue(s).\n";
        return statut;
    } catch (const WindowRuntimeStop& arret) {
        std::cerr << "Arrêt du script : " << arret.what() << "\n";
        return 1;
    } catch (const std::exception& erreur) {
        std::cerr << "Erreur : " << erreur.what() << "\n";
        return 1;
    }
}

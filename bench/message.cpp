// The message box's cut of a message quoting one long word (1 MB of
// letters by default, a name a damaged declaration could give), measured
// with the box's own font as it measures its lines: the cut of the whole
// word (coupeMessage), and what the box cuts (the message as it shows it,
// messageAffiche, then its lines). Checks that the lines give the word back
// in order, each within the width. Not a test: prints the processors, the
// times, the lines, and whether the goal (the whole word cut under one
// second of processor time) is met; exit status 1 when a check fails, 2
// when the goal is not met.
//
//   bench_message [megabytes]

#include "EtudeGeneree.h"
#include "StatutBanc.h"
#include "platform/windows/MessageBox.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using generateur::Chronometre;
using generateur::Duree;

constexpr int kLargeur = messageBoxReadableWidth;

} // namespace

int main(int argc, char** argv)
{
    const double megaoctets = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (!(megaoctets > 0)) {
        std::fprintf(stderr, "bench_message: the size in megabytes must be a positive number\n");
        return generateur::kDossierRefuse;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QFont police = QGuiApplication::font();
    police.setPixelSize(14);
    const QFontMetrics mesures(police);
    long mesuresFaites = 0;
    size_t octetsMesures = 0;
    const MesureTexte mesure = [&](const std::string& l) {
        ++mesuresFaites;
        octetsMesures += l.size();
        return mesures.horizontalAdvance(QString::fromStdString(l));
    };

    // Letters of a name, a few accented.
    const size_t taille = static_cast<size_t>(megaoctets * 1024 * 1024);
    std::string mot;
    mot.reserve(taille + 2);
    const char* const lettres[] = {"D", "U", "P", "O", "N", "T", "\xC3\x89", "L", "O", "\xC3\x8F", "S", "E"};
    for (size_t i = 0; mot.size() < taille; ++i)
        mot += lettres[i % std::size(lettres)];
    const std::string message = "Le salarié « " + mot + " » n'a pas été importé.";
    std::printf("processors: %u; the word: %zu bytes, lines of %d pixels\n", std::thread::hardware_concurrency(),
                mot.size(), kLargeur);

    Chronometre chrono;
    const std::vector<std::string> lignes = coupeMessage(mot, kLargeur, mesure);
    const Duree coupe = chrono.duree();
    const long mesuresCoupe = mesuresFaites;
    const size_t octetsCoupe = octetsMesures;

    chrono.depuis();
    const std::vector<std::string> montrees = coupeMessage(messageAffiche(message), kLargeur, mesure);
    const Duree boite = chrono.duree();

    bool verifie = true;
    std::string rejoint;
    for (const std::string& l : lignes) {
        rejoint += l;
        if (mesure(l) > kLargeur) {
            std::printf("CHECK FAILED: a line is %d pixels wide\n", mesure(l));
            verifie = false;
            break;
        }
    }
    if (rejoint != mot) {
        std::printf("CHECK FAILED: the lines do not give the word back\n");
        verifie = false;
    }
    if (montrees.empty() || montrees.size() > messageBoxTextMax / 10) {
        std::printf("CHECK FAILED: the box shows %zu lines\n", montrees.size());
        verifie = false;
    }

    std::printf("%-34s %8s %8s\n", "step (s)", "wall", "cpu");
    std::printf("%-34s %8.3f %8.3f   %zu lines, %ld measures of %.0f bytes on average\n", "cut of the whole word",
                coupe.mur, coupe.cpu, lignes.size(), mesuresCoupe,
                mesuresCoupe > 0 ? static_cast<double>(octetsCoupe) / static_cast<double>(mesuresCoupe) : 0.0);
    std::printf("%-34s %8.3f %8.3f   %zu lines\n", "the box's message, cut", boite.mur, boite.cpu, montrees.size());
    const bool atteint = coupe.cpu < 1.0;
    std::printf("goal: the whole word cut under 1 s of processor time: %.3f s: %s\n", coupe.cpu,
                atteint ? "met" : "NOT met");
    return generateur::statutBanc(verifie, atteint);
}

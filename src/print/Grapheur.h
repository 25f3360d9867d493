#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The graph channel: computations hand a chart descriptor to it one command
// at a time ("INIT", then section lines such as "#PARAMETRES" with
// "TYPEGRAPHE=2", then "FIN" or "TERMINE").
//
// In-process mode (`enInterne` true) collects the lines and has the chart
// builder draw them into NomGraphe + ".wmf". External mode writes the lines
// to "fichier1.txt" in the work folder and, at "FIN", runs the grapher
// program on that file and waits for it. The channel never fails to its
// caller: a grapher that cannot be started, or any failure inside, ends in an
// information box. A chart that cannot be written for want of room (the
// command file, or the chart file in either mode) ends in one error box
// naming the folder (MessageGrapheSansPlace), and the rest of that chart is
// ignored up to the next "INIT"; while an EchecsGrapheur lives, the failure is
// kept there instead of shown.
void Grapheur(const std::string& commande, const std::string& contenu, bool enInterne, int32_t hauteur,
              int32_t largeur);

// Chart file of the in-process mode, without extension: the text after the
// first "=" of the last content holding "NOMGRAPHE". Cleared at shutdown.
extern std::string NomGraphe;

// The descriptor lines ("COMMAND=content") of the last chart collected in
// process, from its "INIT=!" to its "FIN=!" (the lines so far while it is
// being collected); empty before the first. For tests, which cannot read the
// descriptor back from the metafile.
std::vector<std::string> DescripteurDernierGraphe();

// A chart that could not be written for want of room.
struct EchecGrapheur {
    std::string dossier; // the folder of the chart's files (native path)
    std::string cause; // "le disque est plein", "le quota de disque est atteint", ...
};

// While an object of this class lives (a print), the graph channel shows
// nothing for a chart that cannot be written for want of room: the first such
// failure is kept here, for the holder to say once in its own words, and
// every later command of the channel is ignored (nothing written, no grapher
// started) until the object ends. Other failures are shown as usual. Objects
// nest; each keeps the first failure of its own life.
class EchecsGrapheur {
public:
    // `auPremier`, when given, runs once, as the first failure is kept.
    explicit EchecsGrapheur(std::function<void()> auPremier = {});
    ~EchecsGrapheur();
    EchecsGrapheur(const EchecsGrapheur&) = delete;
    EchecsGrapheur& operator=(const EchecsGrapheur&) = delete;
    // The first failure since the object was made; null when none.
    const EchecGrapheur* premier() const { return premier_ ? &*premier_ : nullptr; }

private:
    friend void Grapheur(const std::string&, const std::string&, bool, int32_t, int32_t);
    // Kept by every holder alive that has none yet; false when none lives.
    static bool note(const EchecGrapheur& echec);
    // A holder alive has kept a failure.
    static bool arrete();

    std::optional<EchecGrapheur> premier_;
    std::function<void()> auPremier_;
};

// The box of a chart not written for want of room outside a print: "Le
// graphique n'a pas pu être enregistré dans le dossier de travail « ... » :
// <cause>. ..."
std::string MessageGrapheSansPlace(const EchecGrapheur& echec);

// The exit status of the grapher (ExecuteGrapheurExterne) when the chart
// could not be written for want of room, by the system's error (ENOSPC,
// EDQUOT or EFBIG); 0 for any other error. And back: the system's error of
// such a status, 0 for any other status.
int StatutGrapheurSansPlace(int erreurSysteme);
int ErreurGrapheurSansPlace(int statut);

// The command file of the external mode, in the work folder.
std::string FichierCommandesGrapheur();

// One line of the command file, in UTF-8: 'COMMAND','content'.
std::string LigneCommandeGrapheur(const std::string& commande, const std::string& contenu);

// The grapher program of the external mode, started as
// `<program> --grapher <command file>`. By default the running program's own
// executable; tests point it at the built program.
void setGrapherProgram(const std::string& programme);
std::string grapherProgram();

// How long the external mode waits for the grapher: two minutes unless set
// (zero or less puts the two minutes back). A grapher still running then is
// ended and the person told; Escape ends the wait sooner.
void setGrapherTimeLimit(std::chrono::milliseconds delai);

// The grapher itself (`ifcsocial --grapher FILE`): reads a command file,
// builds the chart and writes it beside the command file (the work folder)
// under the file name its descriptor gives (NOMGRAPHE "." EXTENSIONGRAPHE,
// any folder part left out). Returns the process exit status: 0 when
// the chart was written; StatutGrapheurSansPlace when it could not be for
// want of room; otherwise 1. On failure the reason is in `erreur`.
int ExecuteGrapheurExterne(const std::string& fichier, std::string& erreur);

// The descriptor lines ("COMMAND=content") of a command file's text (its
// bytes, Windows-1252). False with a message naming the line when a line is
// not of the form 'COMMAND','content'.
bool LitCommandesGrapheur(const std::string& octets, std::vector<std::string>& descripteur, std::string& erreur);

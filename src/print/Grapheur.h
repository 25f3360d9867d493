#pragma once

#include <chrono>
#include <cstdint>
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
// information box.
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
// the chart was written; otherwise 1, after writing the reason to `erreur`.
int ExecuteGrapheurExterne(const std::string& fichier, std::string& erreur);

// The descriptor lines ("COMMAND=content") of a command file's text (its
// bytes, Windows-1252). False with a message naming the line when a line is
// not of the form 'COMMAND','content'.
bool LitCommandesGrapheur(const std::string& octets, std::vector<std::string>& descripteur, std::string& erreur);

#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// The assistant: a help page beside the windows, built from "AIDE_IFC.DAT" of
// the current folder into "AIDE_" + edition + distributor + ".Html", rebuilt
// only when the data file's date changed. Each section of the data file
// becomes a title that shows its text under the mouse, with a check box that
// keeps the text shown.

extern int32_t HandleAssistance; // the assistant window's handle, 0 until found
extern bool AssistancePositionnee; // the position command was sent
extern std::string PageAssistance; // full path of the help page

// Opens or raises the assistant on the help page, rebuilding the page first
// when needed; `Positionner` places the window.
void OuvreAssistance(bool Positionner);
bool AssistanceOuverte();
// The assistant's own window, where the help shows: the help texts of the
// data file without scripts and a button that closes it, beside the
// program's current window (which moves over when the screen has room for
// both), above it where they overlap: the window manager keeps it above that
// window. Opened once, then shown and raised again.
QWidget* AfficheFenetreAssistance();
// Closes the assistant's own window, if open.
void FermeFenetreAssistance();
// Shows the open assistant again, on top (its own window, reopened when the
// person closed it).
void RameneAssistance();

// Option "ASSISTANCEPI" of the parameter file: on when absent.
bool LitOptionAssistance();
void ActiveAssistance();
void DesactiveAssistance();

// True when the page is missing, unreadable or stamped with another date of
// the data file than its current one.
bool PageAideAJour();
// Rebuilds the page from the data file (overwriting it).
void GenereAideHtml();
// Appends the fixed head of the page.
void EcritEnteteAide(std::vector<std::string>& Lignes);

// A help section: title and text, as the data file holds them (UTF-8).
struct SectionAide {
    std::string titre;
    std::string texte;
};

// The lines of a data file's bytes, decoded from UTF-8 when valid, else from
// Windows-1252; line ends "\n" or "\r\n".
std::vector<std::string> LignesAide(const std::string& octets);

// The sections of a data file's lines (UTF-8).
std::vector<SectionAide> LitSectionsAide(const std::vector<std::string>& lignes);

// The same help as a page without scripts: each title followed by its text.
std::string HtmlAideSansScript(const std::vector<SectionAide>& sections);

// The data file's modification date and time, "dd/mm/yyyy hh:mm:ss"; empty
// when the file cannot be found.
std::string DateFichierAide(const std::string& chemin);

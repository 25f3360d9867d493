#pragma once

#include "print/Timp_rtf_document.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Report classes by report kind code. The kind table is fixed; each report
// subsystem registers its classes by name at start (an explicit call: static
// registration objects would be dropped from the static libraries).

struct GenreImpression {
    const char* code; // report kind code of the print request
    const char* classe; // report class
};

// The 45 report kinds, in the order they are searched.
extern const std::array<GenreImpression, 45> GenresImpression;

using FabriqueImpression = std::unique_ptr<Timp_rtf_document> (*)(const std::string& code,
                                                                  platform::page::PageCanvas& canevas, Trtf_parseur& rtf, QObject* rich, std::vector<std::string>& listeTitres,
                                                                  const std::string& texte, const std::string& prefixe);

template <class Classe>
std::unique_ptr<Timp_rtf_document> FabriqueDe(const std::string& code, platform::page::PageCanvas& canevas,
                                              Trtf_parseur& rtf, QObject* rich, std::vector<std::string>& listeTitres, const std::string& texte,
                                              const std::string& prefixe)
{
    return std::make_unique<Classe>(code, canevas, rtf, rich, listeTitres, texte, prefixe);
}

// False when no kind of the table names that class.
bool EnregistreClasseImpression(const std::string& classe, FabriqueImpression fabrique);

template <class Classe>
bool EnregistreClasseImpression(const std::string& classe)
{
    return EnregistreClasseImpression(classe, &FabriqueDe<Classe>);
}

// The class name of a kind code (compared in upper case); empty when unknown.
std::string ClasseDuGenre(const std::string& code);

// A new document of the kind's class, or null for an unknown kind or a class
// not registered (yet).
std::unique_ptr<Timp_rtf_document> CreeDocumentImpression(const std::string& code,
                                                          platform::page::PageCanvas& canevas, Trtf_parseur& rtf, QObject* rich, std::vector<std::string>& listeTitres,
                                                          const std::string& texte, const std::string& prefixe);

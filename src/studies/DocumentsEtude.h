#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class ValorisationsImpression;

// What the fill callbacks of the printed studies share: the study key that
// gives each document its prefix, the company name written under every
// prefix, and the person rows and statement rows of INTERFA.

// The study key of one fill and the company name of its documents.
struct EtudeEnCours {
    std::string cle; // 14 characters: 9, then the document counter
    std::string nomSociete;

    // Advances the key by `pas`; the new key is the next document's prefix.
    std::string prefixe(int pas = 1);
    // Moves the key past the last document queued under its first 9
    // characters, so that the next prefix follows the documents a preparer
    // queued under prefixes of its own.
    void suitDocuments();
    // "NOMSOCIETE" under `prefixe`.
    void nomme(const std::string& prefixe) const;
};

// The fill's study key (item 1 of the callback's argument) and the open
// company's name.
EtudeEnCours OuvreEtude(const std::string& argument);

// The company document: identity, capital, the medal parameters and the
// persons whose departure age was typed by hand (values only), under one
// prefix.
void DocumentEntreprise(EtudeEnCours& etude, ValorisationsImpression& valorisations);

// The charges summary of category `categorie`, existing, then simulated
// unless the edition is "IFC".
void DocumentsSynthese(EtudeEnCours& etude, int categorie);

// The charges statements of the persons of the INTERFA rows `code`, existing
// and/or simulated; a category-1 person's amounts come from his statement
// row, and he is named and skipped without one. `a` and `b` carry the last
// amounts read to the next persons.
void DocumentsEtatsCharges(EtudeEnCours& etude, int categorie, const std::string& code, bool existants,
                           bool simules, std::string& a, std::string& b);

// The chapters of the social-liability document and the category flags
// given to its preparers (",flag1,flag2,flag3"; empty: the preparer reads
// the print window's).
struct ChapitresPassif {
    std::string selection; // the request's chapter selection
    bool mortalite = false;
    bool turnover = false;
    bool indemnites = false;
    bool medailles = false;
    bool recapitulatif = false;
    std::string categoriesPassif; // of the commitment table
    std::string categoriesIFC; // of the indemnity tables
    std::string categoriesMedailles; // of the medal tables and the recapitulation
};

// True when a list of category flags ("O,N,O", or with a leading comma)
// holds one "O".
bool CategorieRetenue(const std::string& drapeaux);

// The social-liability document "IWPIFC" under one prefix: the commitment
// table, the valuations of the staff and the chapters asked for. With no
// chapter asked for (items 4 onward of the selection), nothing: its divider
// would print alone.
void DocumentPassifSocial(EtudeEnCours& etude, const ChapitresPassif& chapitres,
                          ValorisationsImpression& valorisations);

// The open company's name, trailing blanks removed; empty when its SOCIETE
// row is missing.
std::string NomSocieteEtude();

// Queues the request of kind `code` under `prefixe`, its chapter selection
// made of the chapters' flags: items 1 to 3 "O", then from item 4 one item
// per chapter, "O" for a chapter to print and "N" for one its switch leaves
// off, then "O" up to item 34. A document whose every chapter is off is not
// queued: false.
bool AjouteDocument(const std::string& code, const std::string& prefixe, std::initializer_list<bool> chapitres);

// The study's category of a person whose CLISOC category is `categorie`: 1
// to 3 for the salaried categories "1" to "3", 0 for any other code (the
// self-employed "0", a code the study does not know, none). The wizard lists
// the person under it and his documents are chosen by it.
int CategorieEtude(const std::string& categorie);

// The amount unit of the finance and valuation documents, "K€" or "€"; set by
// the document driver before its sections run.
extern std::string LibelleUnite;

// The person codes (the first 9 characters of the text, trailing blanks
// removed) of the INTERFA rows whose code is `code`, in CODINT order.
std::vector<std::string> PersonnesInterfa(const std::string& code);

// Items 3 and 4 (two decimals) of the person's "BSE" statement heading row;
// false when the row is missing.
bool MontantsEtatSalarie(const std::string& personne, std::string& a, std::string& b);

#pragma once

#include <array>
#include <string>

// The retirement document "IWPIMRETP" of one director: the request with its
// chapter selection, the director context its sections are prepared from,
// and the article 83 simulation section.

// How a person is named and agreed with in the documents' sentences.
struct CivilitePersonne {
    std::string NomComplet; // civility, first name, surname ("M. Jean DUPONT")
    std::string Pronom; // "Il " / "Elle "
    std::string PronomMinuscule; // "il " / "elle "
    std::string AccordFeminin; // "" / "e", appended to "employé"
};

// By the civility code: "1" "M.", "2" "Mme", "3" "Melle"; a man's pronouns
// and agreement for "1", a woman's for "2" and "3". Any other code has no
// civility word and a man's pronouns and agreement. The names are trimmed and
// their inner runs of blanks reduced.
CivilitePersonne TextesCivilite(const std::string& codeCivilite, const std::string& prenom, const std::string& nom);

// The director of one document, read once by ChargeContexteDirigeant. Amounts
// are yearly, in euros; the rubric rows of RETSURCO are "82001", "83001",
// "39001" (existing contracts) and "82002", "83002" (recommended ones).
struct ContexteRetraiteDirigeant : CivilitePersonne {
    std::string prefixe; // document prefix, 14 characters at most
    std::string personne; // person code
    std::string societe; // company code, 8 characters

    // Records as read.
    bool societeTrouvee = false;
    std::string nomSociete; // trailing blanks removed
    std::string categorie; // CLISOC category
    std::string codeCivilite;
    std::string nom;
    std::string prenom;
    std::string dateEntree; // YYYYMMDD
    std::string situationFamille;
    double tauxProgression = 0; // yearly salary growth, a fraction
    int ageRetraite = 0;
    // The category's article 83 rates (CHARSOC "S" row): total and company
    // share on the social-security ceiling and tranches A, B, C; fee rate on
    // each contribution; yearly net yield.
    std::array<double, 4> tauxArt83{};
    std::array<double, 4> partEntrepriseArt83{};
    double fraisArt83 = 0;
    double rendementArt83 = 0;
    // The recommended article 83 contract ("83002"): yearly contribution, its
    // six annuities (1 to 6) and its rate-and-option code.
    double cotisationArt83 = 0;
    std::array<double, 7> rentesArt83{};
    std::string codeOptionArt83;

    double SalaireBrut = 0; // less the existing article 82 contribution
    std::string CodeArt82Existant; // option code when its amount is positive
    std::string CodeArt83Simule; // option code when its amount is positive
    double CapitalArt82 = 0;
    // Annuity on immediate death, at retirement, of reversion.
    std::array<double, 3> Art82Existant{};
    std::array<double, 3> Art83Existant{};
    std::array<double, 3> Art39Existant{};
    double RenteArt82Simulee = 0;
    double ReversionArt82Simulee = 0;
    double RenteArt83Simulee = 0;
    double ReversionArt83Simulee = 0;
};

// Reads the open company, the director (CodePersonneCourante), the article 83
// rates of his category and his contract rows into `contexte`. Leaves his
// CLISOC row, the rates' CHARSOC row and his "83002" RETSURCO row in their
// buffers (cleared when missing).
void ChargeContexteDirigeant(ContexteRetraiteDirigeant& contexte);

// The document of CodePersonneCourante under `prefixe`: each ticked section of
// his category's options "ERETRAITEP" + CategorieCourante + "B" (existing),
// "D" (article 83, when the simulated article 83 code is below "90"), "E"
// (simulated), "C" (article 82), "F" (savings plan) is prepared; then the
// request with its chapter list, "TYPEIMP" (the only section's word, or
// "TOUT"), "NOMSOCIETE", "REQUI" (the director, named in every divider) and
// "LISTE".
void ImpRetraiteDirigeant(const std::string& prefixe);

// The director's pension tables by scheme, with their reversion and death
// columns, total and share of the salary, and the capitals beside them:
// existing ("RE..."), and after the recommended solutions ("RES...": the
// recommended article 82 and 83 contracts, the simulated PERCO and, in a
// simulated dossier, the PERE). Read the context, the director's PROFCLI
// rows and his savings products.
void PrepareRetraiteExistante(const ContexteRetraiteDirigeant& contexte);
void PrepareRetraiteSimulee(const ContexteRetraiteDirigeant& contexte);

// The article 83 simulation values ("RE..."), from the context.
void PrepareSimulationArt83(const ContexteRetraiteDirigeant& contexte);
// Sections that have nothing to prepare.
void PrepareRetraiteArticle82(const ContexteRetraiteDirigeant& contexte);
void PrepareRetraitePEE(const ContexteRetraiteDirigeant& contexte);

/*
 * Prepares the print request of one director's retirement study: company, person, rates and
 * contract rows go into a single context, the ticked sections are prepared from it, and the
 * chapter list is written last. ImpRetraiteDirigeant drives the run, and ChargeContexteDirigeant
 * has to come before any section, since the sections receive the context as read-only. The table
 * buffers are shared state: the small readers at the top work on whichever RETSURCO row
 * litRubrique loaded last. Results leave as named variables under the document prefix.
 */
#include "studies/RetraiteDirigeant.h"

#include "pensions/ConversionRente.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/DocumentsEtude.h"
#include "studies/OptionsEtude.h"
#include "studies/RetraiteSalaries.h"

#include <string>

namespace {

// Used when fewer than two sections were prepared; it replaces the flags gathered from the
// options.
constexpr const char* kListeUneSection = "IWPIMRETP,1,O,O,O,O,O,O,O,O,O,O,O,";

// Narrows the stored value to single precision before widening it, so sums and tests run on 4-byte
// values: 0.1 comes back as about 0.100000001.
double reel(const RecordBuffer& b, int champ, int indice = 1)
{
    return static_cast<float>(b.real(champ, indice));
}

// The person's row of a rubric into the RETSURCO buffer; false, with the
// buffer cleared, when he has none.
bool litRubrique(const std::string& societe, const std::string& personne, const std::string& rubrique)
{
    const std::string cle = CompleteChaine(societe, 8) + CompleteChaine(personne, 9) + CompleteChaine(rubrique, 5);
    HLitRecherche("RETSURCO", "SOCCLIRUBR", cle);
    // Finding a row is not enough: its key must also begin with the 22 characters asked for (8 + 9
    // + 5), otherwise the row belongs to another company, person or rubric.
    if (HEnDehors() || RETSURCO.keyText(2).compare(0, cle.size(), cle) != 0) {
        RETSURCO.clear();
        return false;
    }
    return true;
}

// The option of a rate-and-option code: its second character.
char option(const std::string& code)
{
    // A code shorter than two characters gives a blank, which is neither '0' nor one of '1' to
    // '6'. Callers that test only against '0' therefore go on with such a code.
    return code.size() >= 2 ? code[1] : ' ';
}

// The annuity of an option of the row in the buffer: value n of field 13 for
// "1" to "6", the capital (field 12) for any other option.
double renteOption(char opt)
{
    // The range test keeps the index within 1 to 6; option '4' reads value 4.
    return opt >= '1' && opt <= '6' ? reel(RETSURCO, retsurco::VALEURS, opt - '0') : reel(RETSURCO, retsurco::CAPITAL);
}

// What goes on to the spouse of the annuity of an option: 60 % for "2" and
// "5", all of it for "3" and "6", nothing otherwise.
double reversionOption(char opt)
{
    // With option '2' and a value 2 of 10000, 6000 goes on to the spouse.
    if (opt == '2' || opt == '5')
        return 0.6 * reel(RETSURCO, retsurco::VALEURS, opt - '0');
    if (opt == '3' || opt == '6')
        return reel(RETSURCO, retsurco::VALEURS, opt - '0');
    return 0;
}

// Values 1 to 3 of field 13 of an existing contract: annuity on immediate
// death, at retirement, of reversion.
std::array<double, 3> rentesExistantes()
{
    return {reel(RETSURCO, retsurco::VALEURS, 1), reel(RETSURCO, retsurco::VALEURS, 2),
            reel(RETSURCO, retsurco::VALEURS, 3)};
}

// The technical rate of a rate code as the annuities were computed with it:
// "0.5 %" for code 2 ... "3.5 %" for code 8, "0 %" for any other.
std::string texteTauxTechnique(const std::string& code)
{
    // Only the first character of the code sets the rate, the second being the option. The result
    // is in hundredths of a percent: 50 gives 0.5.
    const int32_t points = TauxTechniquePointsBase(ChaineEnEntier(Gauche(code, 1)));
    return ReelEnChaine(1, -2, points / 100.0) + " %";
}

// A section that can be ticked: `lettre` completes the option code after the category, `mot` is
// written to "TYPEIMP" when the section is the only one, and `preparateur` writes its variables.
struct Section {
    const char* lettre;
    const char* mot;
    void (*preparateur)(const ContexteRetraiteDirigeant&);
    bool article83; // prepared only below the simulated article 83 code "90"
};

} // namespace

CivilitePersonne TextesCivilite(const std::string& codeCivilite, const std::string& prenom, const std::string& nom)
{
    CivilitePersonne c;
    std::string civilite;
    if (codeCivilite == "1")
        civilite = "M.";
    else if (codeCivilite == "2")
        civilite = "Mme";
    else if (codeCivilite == "3")
        civilite = "Melle";
    const bool femme = codeCivilite == "2" || codeCivilite == "3";
    c.Pronom = femme ? "Elle " : "Il ";
    c.PronomMinuscule = femme ? "elle " : "il ";
    c.AccordFeminin = femme ? "e" : "";
    // The outer cleaning is needed as well as the inner ones: with no civility word the text
    // starts with a blank, and an empty first name leaves two blanks in a row.
    c.NomComplet = NettoieChaine(civilite + " " + NettoieChaine(prenom, 3) + " " + NettoieChaine(nom, 3), 3);
    return c;
}

// The caller must have set `personne` and `societe` beforehand, with `societe` already padded to 8
// characters, because it goes into the keys and comparisons as it stands.
void ChargeContexteDirigeant(ContexteRetraiteDirigeant& c)
{
    HLitRecherche("SOCIETE", "CODSOC", c.societe);
    c.societeTrouvee = !HEnDehors() && SOCIETE.keyText(1) == c.societe;
    if (c.societeTrouvee)
        c.nomSociete = NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2);

    // Person first, then company: the reverse of the RETSURCO key order.
    const std::string clePersonne = CompleteChaine(c.personne, 9) + c.societe;
    HLitRecherche("CLISOC", "CODCLISOC", clePersonne);
    if (HEnDehors() || CLISOC.keyText(1) != clePersonne)
        CLISOC.clear();
    c.categorie = CLISOC.text(clisoc::CATEGORIE);
    c.codeCivilite = CLISOC.text(clisoc::Sexe);
    c.nom = NettoieChaine(CLISOC.text(clisoc::NOM), 2);
    c.prenom = NettoieChaine(CLISOC.text(clisoc::PRENOM), 2);
    c.dateEntree = CLISOC.text(clisoc::DateEntreprise);
    c.situationFamille = CLISOC.text(clisoc::SituationFamille);
    c.tauxProgression = reel(CLISOC, clisoc::TauxProgression);
    c.ageRetraite = CLISOC.integer(clisoc::AgeRetraitePrevu);
    // Needs the CLISOC row still in its buffer. The article 82 contribution is taken off further
    // down.
    c.SalaireBrut = SalaireExact(CLISOC);
    // Assigns only the naming part of the context; the fields already filled above are kept.
    static_cast<CivilitePersonne&>(c) = TextesCivilite(c.codeCivilite, c.prenom, c.nom);

    // Depends on the category, so the CLISOC row has to be read first.
    const std::string cleTaux = c.societe + "S" + c.categorie;
    HLitRecherche("CHARSOC", "CODCHAR", cleTaux);
    if (HEnDehors() || CHARSOC.keyText(1) != cleTaux)
        CHARSOC.clear();
    // This order gives the indexes 0 to 3 of both rate arrays their meaning, and the labels in
    // PrepareSimulationArt83 follow it. Value 1 of each field is the total rate, value 2 the
    // company's share.
    const std::array<int, 4> tranches = {charsoc::ART83_PSS, charsoc::ART83_TA, charsoc::ART83_TB, charsoc::ART83_TC};
    for (size_t i = 0; i < tranches.size(); ++i) {
        c.tauxArt83[i] = reel(CHARSOC, tranches[i], 1);
        c.partEntrepriseArt83[i] = reel(CHARSOC, tranches[i], 2);
    }
    c.fraisArt83 = reel(CHARSOC, charsoc::ART83_FRAIS);
    c.rendementArt83 = reel(CHARSOC, charsoc::ART83_RENDEMENT);

    if (litRubrique(c.societe, c.personne, "82001")) {
        const double montant = reel(RETSURCO, retsurco::MONTANT);
        const std::string code = RETSURCO.text(retsurco::CODETAUXOPTION);
        // Deducted whatever the option, while the code is kept only for a positive amount.
        c.SalaireBrut -= montant;
        if (montant > 0)
            c.CodeArt82Existant = code;
        if (option(code) == '0')
            c.CapitalArt82 = reel(RETSURCO, retsurco::CAPITAL);
        else
            c.Art82Existant = rentesExistantes();
    }
    if (litRubrique(c.societe, c.personne, "82002")) {
        const char opt = option(RETSURCO.text(retsurco::CODETAUXOPTION));
        // Without this test, renteOption would return the capital of an option '0' contract as if
        // it were an annuity.
        if (opt != '0') {
            c.RenteArt82Simulee = renteOption(opt);
            c.ReversionArt82Simulee = reversionOption(opt);
        }
    }
    // The row is read first and its option tested next, so a missing row or option '0' leaves the
    // three annuities at 0.
    if (litRubrique(c.societe, c.personne, "83001") && option(RETSURCO.text(retsurco::CODETAUXOPTION)) != '0')
        c.Art83Existant = rentesExistantes();
    if (litRubrique(c.societe, c.personne, "39001") && option(RETSURCO.text(retsurco::CODETAUXOPTION)) != '0')
        c.Art39Existant = rentesExistantes();
    // Last: the recommended article 83 row stays in the buffer.
    if (litRubrique(c.societe, c.personne, "83002")) {
        const std::string code = RETSURCO.text(retsurco::CODETAUXOPTION);
        const char opt = option(code);
        c.cotisationArt83 = reel(RETSURCO, retsurco::MONTANT);
        // Slot 0 stays unused so that the index equals the option digit.
        for (int i = 1; i <= 6; ++i)
            c.rentesArt83[static_cast<size_t>(i)] = reel(RETSURCO, retsurco::VALEURS, i);
        c.codeOptionArt83 = code;
        // With no contribution this stays empty, and an empty code sorts below "90", so it does
        // not block the article 83 section.
        if (c.cotisationArt83 > 0)
            c.CodeArt83Simule = code;
        c.RenteArt83Simulee = renteOption(opt);
        c.ReversionArt83Simulee = reversionOption(opt);
    }
}

// Works from the context alone and reads no table.
void PrepareSimulationArt83(const ContexteRetraiteDirigeant& c)
{
    const auto ecrit = [&](const std::string& nom, const std::string& valeur) { EcritVariable(c.prefixe, nom, valeur); };
    ecrit("REnomsociete", c.nomSociete);
    if (c.categorie == "1")
        ecrit("REqualite", "cadres");
    else if (c.categorie == "2")
        ecrit("REqualite", "article 36");
    else if (c.categorie == "3")
        ecrit("REqualite", "non cadres");

    constexpr std::array<const char*, 4> kLibelles
        = {" sur le plafond S.S.", " sur la tranche A", " sur la tranche B", " sur la tranche C"};
    double totaux = 0;
    double parts = 0;
    for (size_t i = 0; i < kLibelles.size(); ++i) {
        totaux += c.tauxArt83[i];
        parts += c.partEntrepriseArt83[i];
        // A zero rate writes no variable, but the number stays tied to the tranche: a rate on
        // tranche B alone gives "REart83_3".
        if (c.tauxArt83[i] != 0)
            ecrit("REart83_" + std::to_string(i + 1), ReelEnPourcentage(true, 2, c.tauxArt83[i]) + kLibelles[i]);
    }
    // The test also protects the division, since a zero total never passes it. A company share of
    // 0.018 in a total of 0.03 gives 0.6.
    if (CotisationArticle83AuDelaDeUnPourCent(totaux))
        ecrit("REcotisation", ReelEnPourcentage(false, 2, parts / totaux));

    std::string personne = Civilite(c.codeCivilite, true, false);
    for (const std::string& partie : {c.prenom, c.nom})
        personne += (personne.empty() ? "" : " ") + partie;
    ecrit("REpersonne", personne);
    ecrit("REArt83_Sim", FormatMontantPhrase(true, c.cotisationArt83));
    ecrit("REtxfrais", ReelEnPourcentagePhrase(true, 2, c.fraisArt83));
    ecrit("REtxrend", ReelEnPourcentagePhrase(true, 2, c.rendementArt83));
    ecrit("REcoeff", ReelEnPourcentagePhrase(true, 2, c.tauxProgression));
    ecrit("REageret", std::to_string(c.ageRetraite));

    // The three annuities the person chooses from, "0 €" at 0: those of the
    // retained option's group (values 1 to 3, or 4 to 6 for options "4" to
    // "6"), the first group when no annuity is retained (option "0", or no
    // simulation), without a mark.
    const char opt = option(c.codeOptionArt83);
    const bool retenue = opt >= '1' && opt <= '6';
    const size_t premiere = retenue && opt >= '4' ? 4 : 1;
    for (size_t k = 0; k < 3; ++k)
        ecrit("RERENTE0" + std::to_string(k + 1), FormatMontantPhrase(true, c.rentesArt83[premiere + k]));
    // Brings both groups back to positions 1 to 3: option '5' gives (5 - 1) % 3 + 1 = 2, the mark
    // beside "RERENTE02", which then holds value 5.
    if (retenue)
        ecrit("REchoix0" + std::to_string((opt - '1') % 3 + 1), " *");
    ecrit("REtxtech", texteTauxTechnique(c.codeOptionArt83));
}

// Writes nothing, yet the section still counts when ticked and can supply the "TYPEIMP" word.
void PrepareRetraiteArticle82(const ContexteRetraiteDirigeant& /*contexte*/)
{
}

void PrepareRetraitePEE(const ContexteRetraiteDirigeant& /*contexte*/)
{
}

void ImpRetraiteDirigeant(const std::string& prefixe)
{
    ContexteRetraiteDirigeant contexte;
    contexte.prefixe = Gauche(prefixe, 14);
    contexte.personne = NettoieChaine(CodePersonneCourante, 2);
    contexte.societe = CompleteChaine(CodeSocieteCourante, 8);
    // Must precede the loop: the article 83 condition and the section functions all use what it
    // loads.
    ChargeContexteDirigeant(contexte);

    // In the order the chapter list gives their flags.
    constexpr std::array<Section, 5> kSections = {{{"B", "RETEXI", PrepareRetraiteExistante, false},
                                                   {"D", "RETA83", PrepareSimulationArt83, true},
                                                   {"E", "RETSIM", PrepareRetraiteSimulee, false},
                                                   {"C", "RETA82", PrepareRetraiteArticle82, false},
                                                   {"F", "RETPEE", PrepareRetraitePEE, false}}};
    std::string liste;
    std::string mot;
    int nombre = 0;
    for (const Section& s : kSections) {
        const bool cochee = OptionEtudeCochee({FamilleOptions::ERETRAITEP, CategorieCourante + s.lettre});
        // Read from the OPTIMP buffer just after OptionEtudeCochee, so no other OPTIMP read may
        // come between the two.
        const std::string drapeau = OPTIMP.text(optimp::SELECTION);
        // A text comparison: "85" passes, "90" and "91" do not.
        const bool possible = !s.article83 || contexte.CodeArt83Simule < "90";
        if (cochee && possible) {
            s.preparateur(contexte);
            ++nombre;
            mot = s.mot;
        }
        // Added outside the test, so a section that was not prepared still keeps its position in
        // the list.
        liste += drapeau + ",";
    }
    // One section gives its own word, none leaves "TYPEIMP" empty, and two or more, such as "B"
    // and "E", give "TOUT".
    if (nombre < 2) {
        EcritVariable(contexte.prefixe, "TYPEIMP", mot);
        liste = kListeUneSection;
    } else {
        EcritVariable(contexte.prefixe, "TYPEIMP", "TOUT");
        liste = "IWPIMRETP,1,O," + liste;
    }
    AjouteImpression("IWPIMRETP", contexte.prefixe, liste);
    if (contexte.societeTrouvee)
        EcritVariable(contexte.prefixe, "NOMSOCIETE", contexte.nomSociete);
    // Every divider of the document names the director, whichever sections
    // ran: the article 83 section alone writes no name of its own.
    EcritVariable(contexte.prefixe, "REQUI", contexte.NomComplet);
    EcritVariable(contexte.prefixe, "LISTE", liste);
}

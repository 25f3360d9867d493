/*
 * Works out the room the legal limits leave for pension and welfare contributions, and reads the
 * PERCO record that one of those figures needs. The margins are plain arithmetic on a salary, a
 * sum already paid and the yearly ceiling, which the forms without `pass` fetch from PLAFSECU.
 * CalculePERCO joins the parts: it fills the shared statement table, sums lines of it, loads the
 * shared ProduitPERCO and hands the total to the retirement margin. PERCO rows come through
 * LigneProduit, from the run's copy or from a search that changes the PRODUITS buffer.
 */
#include "payroll/MargesLegales.h"
#include "payroll/ProduitsEpargne.h"

#include "payroll/EtatSalarie.h"
#include "payroll/LignesEtat.h"
#include "payroll/TableSalariesEtat.h"
#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/CodeTauxRente.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Rubriques.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>
#include <map>
#include <cstring>

TProduitPERCO ProduitPERCO;

namespace {

// The key prefix takes bytes 0 to 8 (a length byte, then 8 characters), so the company code starts
// at 9. The last field, 2 bytes at 2147, ends exactly at kTaille.
constexpr size_t kOctetSociete = 9;
constexpr size_t kOctetCodeTaux = 46;
constexpr size_t kOctetAbondement = 1271;
constexpr size_t kOctetValeurSimulee = 2109;
constexpr size_t kOctetCodeConverti = 2147;

// Copied byte by byte because fields sit at odd offsets such as 1271, where a float cannot be read
// in place. The caller keeps `position` + sizeof(T) within kTaille.
template <typename T>
T litValeur(const std::array<uint8_t, TProduitPERCO::kTaille>& octets, size_t position)
{
    T valeur;
    std::memcpy(&valeur, octets.data() + position, sizeof valeur);
    return valeur;
}

template <typename T>
void ecritValeur(std::array<uint8_t, TProduitPERCO::kTaille>& octets, size_t position, T valeur)
{
    std::memcpy(octets.data() + position, &valeur, sizeof valeur);
}

} // namespace

float TotalLignesEtat(const std::string& Code, uint8_t Montants)
{
    int nombre = NbSalariesEtat < 0 ? 100 : NbSalariesEtat;
    // The cut keeps the span below inside the table, whatever the count says.
    nombre = std::min(nombre, NombreLignesEtat);
    if (nombre < 1)
        return 0;
    // Lines 1 to 101 lie one after the other.
    return TotalLignes(std::span<const LigneEtat>(&TableSalariesEtat[1], static_cast<size_t>(nombre)), Code, Montants);
}

double PlafondAnnuelSecu()
{
    const std::string annee = Gauche(DateDuJour(0), 4);
    HLitRecherche("PLAFSECU", "ANNEE", annee);
    // The search may stop on another year's row, so the year is compared too before the last row
    // is taken instead.
    if (HEnDehors() || PLAFSECU.text(plafsecu::ANNEE) != annee)
        HLitDernier("PLAFSECU", "ANNEE");
    return HEnDehors() ? 0 : PLAFSECU.real(plafsecu::PLAFOND);
}

float MargeFiscaleRetraite(float Salaire, float DejaVerse, double pass)
{
    // With a PASS of 40000, a salary of 400000 is held at 320000: 25600, less 5000 already paid,
    // leaves 20600.
    return static_cast<float>(0.08 * std::min<double>(Salaire, 8 * pass) - DejaVerse);
}

float MargeFiscalePrevoyance(float Salaire, float DejaVerse, double pass)
{
    // With a PASS of 40000 and a salary of 50000: 2800 + 1500 = 4300 before the deduction.
    return static_cast<float>(0.07 * pass + 0.03 * std::min<double>(Salaire, 8 * pass) - DejaVerse);
}

float MargeSocialeRetraite(float Salaire, float DejaVerse, double pass)
{
    // The salary is raised as well as capped: with a PASS of 40000, 30000 counts as 40000 and
    // gives 2000, 250000 counts as 200000 and gives 10000.
    return static_cast<float>(0.05 * std::clamp<double>(Salaire, pass, 5 * pass) - DejaVerse);
}

float MargeSocialePrevoyance(float Salaire, float DejaVerse, double pass)
{
    // The 12 % cap is reached at a salary of 4 PASS: 0.015 x 4 = 0.06.
    return static_cast<float>(std::min(0.06 * pass + 0.015 * Salaire, 0.12 * pass) - DejaVerse);
}

float MargeFiscaleRetraite(float Salaire, float DejaVerse)
{
    return MargeFiscaleRetraite(Salaire, DejaVerse, PlafondAnnuelSecu());
}

float MargeFiscalePrevoyance(float Salaire, float DejaVerse)
{
    return MargeFiscalePrevoyance(Salaire, DejaVerse, PlafondAnnuelSecu());
}

float MargeSocialeRetraite(float Salaire, float DejaVerse)
{
    return MargeSocialeRetraite(Salaire, DejaVerse, PlafondAnnuelSecu());
}

float MargeSocialePrevoyance(float Salaire, float DejaVerse)
{
    return MargeSocialePrevoyance(Salaire, DejaVerse, PlafondAnnuelSecu());
}

std::string TProduitPERCO::prefixeCle() const
{
    return readBufferText(octets.data(), 8);
}

void TProduitPERCO::fixePrefixeCle(std::string_view prefixe)
{
    writeBufferText(octets.data(), 8, prefixe);
}

std::string TProduitPERCO::codeSociete() const
{
    return readBufferText(octets.data() + kOctetSociete, 8);
}

void TProduitPERCO::fixeCodeSociete(std::string_view code)
{
    writeBufferText(octets.data() + kOctetSociete, 8, code);
}

int16_t TProduitPERCO::codeTauxRente() const
{
    return litValeur<int16_t>(octets, kOctetCodeTaux);
}

void TProduitPERCO::fixeCodeTauxRente(int16_t code)
{
    ecritValeur(octets, kOctetCodeTaux, code);
}

float TProduitPERCO::valeurSimulee() const
{
    return litValeur<float>(octets, kOctetValeurSimulee);
}

void TProduitPERCO::fixeValeurSimulee(float valeur)
{
    ecritValeur(octets, kOctetValeurSimulee, valeur);
}

float TProduitPERCO::abondement() const
{
    return litValeur<float>(octets, kOctetAbondement);
}

int16_t TProduitPERCO::codeTauxConverti() const
{
    return litValeur<int16_t>(octets, kOctetCodeConverti);
}

void TProduitPERCO::fixeCodeTauxConverti(int16_t drapeau)
{
    ecritValeur(octets, kOctetCodeConverti, drapeau);
}

void ChargeProduitPERCO(const std::string& Personne, const std::string& TypePlan)
{
    ChargeProduitPERCO(Personne, TypePlan, nullptr);
}

void VideProduitPERCO(TProduitPERCO& produit, const std::string& TypePlan, const std::string& Societe)
{
    produit.octets.fill(0);
    produit.fixeCodeSociete(Societe);
    produit.fixePrefixeCle(Gauche("PERCO" + TypePlan, 8));
    // An empty record has no old code left to convert; the flag agrees with what
    // ChargeProduitPERCO sets on a row it found.
    produit.fixeCodeTauxConverti(1);
}

namespace {

// The PERCO row of that person and plan type; null when there is none.
const uint8_t* lignePERCO(const std::string& Personne, const std::string& TypePlan, const ProduitsSociete* produits)
{
    // Each part is padded to its width in the key, 8 + 8 + 9 characters and "000", 28 in all: a
    // shorter company or person code would otherwise shift what follows it.
    const std::string cle = CompleteChaine(Gauche("PERCO" + TypePlan, 8), 8) + CompleteChaine(CodeSocieteCourante, 8)
        + CompleteChaine(Personne, 9) + "000";
    return LigneProduit(cle, produits);
}

// The run's rows may say the company has no such plan at all.
bool aucunPERCO(const std::string& Personne, const std::string& TypePlan, const ProduitsSociete* produits)
{
    // The run's copy covers the "PERCOSOC" rows only, so it cannot vouch for a simulated plan.
    return produits && TypePlan == "SOC" && produits->aucune(ProduitsSociete::PERCO, CodeSocieteCourante, Personne);
}

} // namespace

void ChargeProduitPERCO(const std::string& Personne, const std::string& TypePlan, const ProduitsSociete* produits)
{
    if (aucunPERCO(Personne, TypePlan, produits)) {
        ProduitPERCO = produits->percoVide();
        return;
    }
    const uint8_t* ligne = lignePERCO(Personne, TypePlan, produits);
    if (!ligne) {
        VideProduitPERCO(ProduitPERCO, TypePlan, CodeSocieteCourante);
        return;
    }
    // `ligne` may point into the PRODUITS buffer, which the next read changes; from here on the
    // record has its own bytes.
    std::copy_n(ligne, TProduitPERCO::kTaille, ProduitPERCO.octets.begin());
    // The row's own flag tells whether its code is already converted, so it must be read before it
    // is set to 1 below.
    ProduitPERCO.fixeCodeTauxRente(static_cast<int16_t>(
        ConvertitCodeTaux(ProduitPERCO.codeTauxRente(), ProduitPERCO.codeTauxConverti() != 0)));
    if (TypePlan == "SIM")
        ProduitPERCO.fixeValeurSimulee(0);
    ProduitPERCO.fixeCodeTauxConverti(1);
}

float AbondementPERCO(const std::string& Personne, const std::string& TypePlan, const ProduitsSociete* produits)
{
    if (aucunPERCO(Personne, TypePlan, produits))
        return 0;
    // Reads the one field straight from the row, since a full load would overwrite ProduitPERCO.
    const uint8_t* ligne = lignePERCO(Personne, TypePlan, produits);
    float abondement = 0;
    if (ligne)
        std::memcpy(&abondement, ligne + kOctetAbondement, sizeof abondement);
    return abondement;
}

float CalculePERCO(const RecordBuffer& personne, float Salaire, const ContexteEtats* run)
{
    const std::string code = personne.text(clisoc::CODCLI);
    double art82 = 0;
    // A simulation keeps 0 here. The amount is an input of the statement and is not added to
    // `verse` directly.
    if (!EtatSimule) {
        LitRubriquesSurcomplementaires("", CodeSocieteCourante, code, "82001");
        art82 = RETSURCO.real(retsurco::MONTANT);
    }
    if (run)
        CalculeEtatRemuneration(*run, code, "N", "N", Salaire, art82, 0);
    else
        CalculeEtatRemuneration(code, "N", "N", Salaire, art82, 0);
    // The statement must have been run just before: these sums read the table it fills. Bit 2
    // picks the second amount of each line.
    float verse = 0;
    for (const char* ligne : {"21", "22", "23", "24", "25"})
        verse += TotalLignesEtat(ligne, 2);
    ChargeProduitPERCO(code, EtatSimule ? "SIM" : "SOC");
    // A negative top-up counts as 0, so it cannot widen the margin.
    verse += static_cast<float>(std::clamp<double>(ProduitPERCO.abondement(), 0, ConstantesPaie::PlafondAbondementPERCO));
    return MargeFiscaleRetraite(Salaire, verse);
}

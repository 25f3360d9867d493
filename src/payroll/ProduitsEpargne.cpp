/*
 * Loads the savings plan records of a person and keeps a run's copy of the company's rows, so that
 * a series of statements need not search PRODUITS each time. Every row is obtained through
 * LigneProduit, which asks the ProduitsSociete copy first and searches only when there is none or
 * it cannot tell. The Charge functions then fill the shared ProduitPEE and ProduitPEEPEI, while
 * LitAbondementsEtat uses local records and returns just the top-ups. ProduitsSociete reads its
 * rows once, in its constructor, and answers only for the company open at that time.
 */
#include "payroll/ProduitsEpargne.h"

#include "payroll/MargesLegales.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/TraiteEnreg.h"

#include <algorithm>
#include <cstring>

TProduitPEE ProduitPEE;
TProduitPEEPEI ProduitPEEPEI;

namespace {

// Texts are a length byte and their characters: 1 + 8 bytes for the product, 1 + 8 for the
// company, hence 9 and 18.
constexpr size_t kOctetSociete = 9;
constexpr size_t kOctetPersonne = 18;
// PEE
constexpr size_t kOctetAbondementPEE = 1271;
// These 4 bytes end exactly at TProduitPEE::kTaille (2151).
constexpr size_t kOctetCapitalPEE = 2147;
// PEE/PEI
constexpr size_t kOctetAnnees = TProduitPEEPEI::kOctetAnnees;
// 40 amounts of 4 bytes fill 352 to 511, right up to the top-ups at 512.
constexpr size_t kOctetMontants = 352;
constexpr size_t kOctetAbondements = TProduitPEEPEI::kOctetAbondements;

// memcpy because a field may lie at an unaligned offset; `position` + sizeof(T) must not pass N.
template <typename T, size_t N>
T lit(const std::array<uint8_t, N>& octets, size_t position)
{
    T valeur;
    std::memcpy(&valeur, octets.data() + position, sizeof valeur);
    return valeur;
}

template <typename T, size_t N>
void ecrit(std::array<uint8_t, N>& octets, size_t position, T valeur)
{
    std::memcpy(octets.data() + position, &valeur, sizeof valeur);
}

// The row of that exact key copied into `octets`; false when there is none.
template <size_t N>
bool charge(const std::string& cle, std::array<uint8_t, N>& octets, const ProduitsSociete* produits)
{
    // Cleared first, so that a missing row cannot leave the previous person's values behind.
    octets.fill(0);
    const uint8_t* ligne = LigneProduit(cle, produits);
    if (!ligne)
        return false;
    std::copy_n(ligne, N, octets.begin());
    return true;
}

} // namespace

const uint8_t* LigneProduit(const std::string& cle, const ProduitsSociete* produits)
{
    // Three answers: a row, a known absence (a null inside the optional), or an empty optional,
    // the only one that leads to the search.
    if (produits)
        if (const std::optional<const std::vector<uint8_t>*> ligne = produits->ligne(cle))
            return *ligne ? (*ligne)->data() : nullptr;
    HLitRecherche("PRODUITS", "CLEFPROD", cle);
    // A search can stop on a neighbouring key, so only an equal key counts as found.
    if (HEnDehors() || PRODUITS.keyText(1) != cle)
        return nullptr;
    // This is the shared buffer: callers must copy what they need before the next read of
    // PRODUITS.
    return PRODUITS.data();
}

std::string TProduitPEE::codeProduit() const { return readBufferText(octets.data(), 8); }
std::string TProduitPEE::codeSociete() const { return readBufferText(octets.data() + kOctetSociete, 8); }
std::string TProduitPEE::codePersonne() const { return readBufferText(octets.data() + kOctetPersonne, 9); }
float TProduitPEE::abondement() const { return lit<float>(octets, kOctetAbondementPEE); }
float TProduitPEE::montantCapital() const { return lit<float>(octets, kOctetCapitalPEE); }
void TProduitPEE::fixeAbondement(float montant) { ecrit(octets, kOctetAbondementPEE, montant); }

std::string TProduitPEEPEI::codeProduit() const { return readBufferText(octets.data(), 8); }
std::string TProduitPEEPEI::codeSociete() const { return readBufferText(octets.data() + kOctetSociete, 8); }
std::string TProduitPEEPEI::codePersonne() const { return readBufferText(octets.data() + kOctetPersonne, 9); }

float TProduitPEEPEI::montant(int entree) const
{
    return entree < 1 || entree > kEntrees ? 0 : lit<float>(octets, kOctetMontants + 4 * size_t(entree - 1));
}

void TProduitPEEPEI::fixeEntree(int entree, int32_t annee, float montant, float abondement)
{
    if (entree < 1 || entree > kEntrees)
        return;
    // Entry 3 gives 8: its year goes to byte 40, its amount to 360, its top-up to 520.
    const size_t rang = 4 * size_t(entree - 1);
    ecrit(octets, kOctetAnnees + rang, annee);
    ecrit(octets, kOctetMontants + rang, montant);
    ecrit(octets, kOctetAbondements + rang, abondement);
}

void ChargeProduitPEE(const std::string& Personne, const std::string& TypePlan)
{
    ChargeProduitPEE(Personne, TypePlan, nullptr);
}

void VideProduitPEE(TProduitPEE& produit, const std::string& TypePlan, const std::string& Societe)
{
    produit.octets.fill(0);
    // "PEE" with two spaces and a three-letter type fills the 8 characters of the product code.
    writeBufferText(produit.octets.data(), 8, "PEE  " + TypePlan);
    writeBufferText(produit.octets.data() + kOctetSociete, 8, Societe);
}

void ChargeProduitPEE(const std::string& Personne, const std::string& TypePlan, const ProduitsSociete* produits)
{
    if (produits && TypePlan == "SOC" && produits->aucune(ProduitsSociete::PEE, CodeSocieteCourante, Personne)) {
        ProduitPEE = produits->peeVide();
        return;
    }
    // The codes are joined without padding, so they must already have the width they have in the
    // stored key.
    if (!charge("PEE  " + TypePlan + CodeSocieteCourante + Personne + "000", ProduitPEE.octets, produits))
        VideProduitPEE(ProduitPEE, TypePlan, CodeSocieteCourante);
}

void ChargeProduitPEEPEI()
{
    ChargeProduitPEEPEI(nullptr);
}

void VideProduitPEEPEI(TProduitPEEPEI& produit, const std::string& Societe, const std::string& Personne)
{
    produit.octets.fill(0);
    writeBufferText(produit.octets.data(), 8, "PEEPEI  ");
    writeBufferText(produit.octets.data() + kOctetSociete, 8, Societe);
    writeBufferText(produit.octets.data() + kOctetPersonne, 9, Personne);
}

void ChargeProduitPEEPEI(const ProduitsSociete* produits)
{
    if (produits && produits->aucune(ProduitsSociete::PEEPEI, CodeSocieteCourante, CodePersonneCourante)) {
        ProduitPEEPEI = produits->peepeiVide();
        // The ready-made record is shared by the whole company, so the person's code is added to
        // the copy.
        writeBufferText(ProduitPEEPEI.octets.data() + kOctetPersonne, 9, CodePersonneCourante);
        return;
    }
    if (!charge("PEEPEI  " + CodeSocieteCourante + CodePersonneCourante + "000", ProduitPEEPEI.octets, produits))
        VideProduitPEEPEI(ProduitPEEPEI, CodeSocieteCourante, CodePersonneCourante);
}

namespace {

// ASCII without lower case: the key index folds nothing of it.
bool clePlate(std::string_view cle)
{
    // The cast matters where char is signed: an accented byte would be negative and pass the 0x80
    // test.
    return std::none_of(cle.begin(), cle.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z');
    });
}

} // namespace

// The prefixes follow the order of Plan, which indexes them and vides_, and are built as the
// loaders build the start of their keys.
ProduitsSociete::ProduitsSociete()
    : societe_(CodeSocieteCourante)
    , prefixes_{CompleteChaine("PERCOSOC", 8) + CompleteChaine(CodeSocieteCourante, 8), "PEE  SOC" + CodeSocieteCourante,
                "PEEPEI  " + CodeSocieteCourante}
{
    // A read leaves some bytes as they were: they must lie past the records.
    const size_t taille = std::max({TProduitPEE::kTaille, TProduitPEEPEI::kTaille, TProduitPERCO::kTaille});
    const std::vector<size_t> laisses = OctetsLaissesParLecture(PRODUITS.layout());
    // One byte left unread below the longest record (2151) is enough to give up the copy: it would
    // hold whatever the buffer held before.
    complet_ = std::none_of(laisses.begin(), laisses.end(), [&](size_t octet) { return octet < taille; });
    const std::vector<uint8_t> sauve = PRODUITS.save();
    for (const std::string& prefixe : prefixes_) {
        if (!complet_ || !clePlate(prefixe)) {
            complet_ = false;
            break;
        }
        for (HLitRecherche("PRODUITS", "CLEFPROD", prefixe); !HEnDehors(); HLitSuivant("PRODUITS", "CLEFPROD")) {
            const std::string cle = PRODUITS.keyText(1);
            // Past such a key the index order may differ from byte order, so leaving the prefix
            // would no longer prove that all its rows were seen. The whole copy is given up, the
            // other plans included.
            if (!clePlate(cle)) {
                complet_ = false;
                break;
            }
            if (cle.compare(0, prefixe.size(), prefixe) != 0)
                break;
            // try_emplace keeps the first row of a duplicate key, the one the walk meets first.
            lignes_.try_emplace(cle, PRODUITS.save());
        }
    }
    // Reached after an early exit as well, so the caller's buffer comes back in every case.
    PRODUITS.restore(sauve);
    for (size_t plan = 0; plan < prefixes_.size(); ++plan) {
        const std::string& prefixe = prefixes_[plan];
        // In a sorted map the first key not below the prefix either begins with it or no key does.
        const auto suivante = lignes_.lower_bound(prefixe);
        vides_[plan] = suivante == lignes_.end() || suivante->first.compare(0, prefixe.size(), prefixe) != 0;
    }
    VideProduitPEE(peeVide_, "SOC", societe_);
    VideProduitPERCO(percoVide_, "SOC", societe_);
    VideProduitPEEPEI(peepeiVide_, societe_, "");
}

bool ProduitsSociete::aucune(Plan plan, std::string_view societe, std::string_view personne) const
{
    // vides_ means nothing unless complet_ holds, since a walk cut short may have missed rows.
    // Another company gives false, and the caller then looks for the row itself.
    return complet_ && vides_[plan] && societe == societe_ && clePlate(personne);
}

std::optional<const std::vector<uint8_t>*> ProduitsSociete::ligne(const std::string& cle) const
{
    // A key outside the three prefixes, another company's or a simulated plan's, was not walked:
    // its absence from lignes_ proves nothing.
    if (!complet_ || !clePlate(cle)
        || std::none_of(prefixes_.begin(), prefixes_.end(),
                        [&](const std::string& p) { return cle.compare(0, p.size(), p) == 0; }))
        return std::nullopt;
    const auto trouvee = lignes_.find(cle);
    // The pointer stays good as long as this object: lignes_ does not change after the
    // constructor.
    return trouvee == lignes_.end() ? nullptr : &trouvee->second;
}

AbondementsEtat LitAbondementsEtat(const std::string& personne, bool simule, const std::string& annee,
                                   const ProduitsSociete* produits)
{
    AbondementsEtat a;
    const std::string type = simule ? "SIM" : "SOC";
    const std::string& societe = CodeSocieteCourante;
    // A simulated plan skips the shortcut, which knows only the "SOC" rows. Without a row the
    // top-up keeps its default of 0.
    if (simule || !produits || !produits->aucune(ProduitsSociete::PEE, societe, personne)) {
        TProduitPEE pee;
        if (charge("PEE  " + type + societe + personne + "000", pee.octets, produits))
            a.pee = pee.abondement();
    }
    a.perco = AbondementPERCO(personne, type, produits);
    if (simule || (produits && produits->aucune(ProduitsSociete::PEEPEI, societe, personne)))
        return a;
    TProduitPEEPEI peepei;
    if (!charge("PEEPEI  " + societe + personne + "000", peepei.octets, produits))
        return a;
    // Most entries hold the same year (0 when unused): each written once.
    std::optional<int32_t> derniere;
    // Belongs to `derniere`: whether that year is the working year.
    bool dansAnnee = false;
    for (int i = 1; i <= TProduitPEEPEI::kEntrees; ++i) {
        const float abondement = peepei.abondement(i);
        if (abondement == 0)
            continue;
        // An empty `derniere` differs from any year, so the first entry kept is tested even when
        // its year is 0. With top-ups 100, 0, 50, 30 for years A, A, B, B and B the working year,
        // the year is written twice and 50 and 30 are kept.
        if (const int32_t an = peepei.annee(i); an != derniere) {
            derniere = an;
            dansAnnee = EntierEnChaine(an, 4) == annee;
        }
        if (dansAnnee)
            a.peepei.push_back(abondement);
    }
    return a;
}

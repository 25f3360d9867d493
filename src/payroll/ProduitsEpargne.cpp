#include "payroll/ProduitsEpargne.h"

#include "services/ContexteDossier.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cstring>

TProduitPEE ProduitPEE;
TProduitPEEPEI ProduitPEEPEI;

namespace {

constexpr size_t kOctetSociete = 9;
constexpr size_t kOctetPersonne = 18;
// PEE
constexpr size_t kOctetAbondementPEE = 1271;
constexpr size_t kOctetCapitalPEE = 2147;
// PEE/PEI
constexpr size_t kOctetAnnees = 32;
constexpr size_t kOctetMontants = 352;
constexpr size_t kOctetAbondements = 512;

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
bool charge(const std::string& cle, std::array<uint8_t, N>& octets)
{
    octets.fill(0);
    HLitRecherche("PRODUITS", "CLEFPROD", cle);
    if (HEnDehors() || PRODUITS.keyText(1) != cle)
        return false;
    std::copy_n(PRODUITS.data(), N, octets.begin());
    return true;
}

} // namespace

std::string TProduitPEE::codeProduit() const { return readBufferText(octets.data(), 8); }
std::string TProduitPEE::codeSociete() const { return readBufferText(octets.data() + kOctetSociete, 8); }
std::string TProduitPEE::codePersonne() const { return readBufferText(octets.data() + kOctetPersonne, 9); }
float TProduitPEE::abondement() const { return lit<float>(octets, kOctetAbondementPEE); }
float TProduitPEE::montantCapital() const { return lit<float>(octets, kOctetCapitalPEE); }
void TProduitPEE::fixeAbondement(float montant) { ecrit(octets, kOctetAbondementPEE, montant); }

std::string TProduitPEEPEI::codeProduit() const { return readBufferText(octets.data(), 8); }
std::string TProduitPEEPEI::codeSociete() const { return readBufferText(octets.data() + kOctetSociete, 8); }
std::string TProduitPEEPEI::codePersonne() const { return readBufferText(octets.data() + kOctetPersonne, 9); }

int32_t TProduitPEEPEI::annee(int entree) const
{
    return entree < 1 || entree > kEntrees ? 0 : lit<int32_t>(octets, kOctetAnnees + 4 * size_t(entree - 1));
}

float TProduitPEEPEI::montant(int entree) const
{
    return entree < 1 || entree > kEntrees ? 0 : lit<float>(octets, kOctetMontants + 4 * size_t(entree - 1));
}

float TProduitPEEPEI::abondement(int entree) const
{
    return entree < 1 || entree > kEntrees ? 0 : lit<float>(octets, kOctetAbondements + 4 * size_t(entree - 1));
}

void TProduitPEEPEI::fixeEntree(int entree, int32_t annee, float montant, float abondement)
{
    if (entree < 1 || entree > kEntrees)
        return;
    const size_t rang = 4 * size_t(entree - 1);
    ecrit(octets, kOctetAnnees + rang, annee);
    ecrit(octets, kOctetMontants + rang, montant);
    ecrit(octets, kOctetAbondements + rang, abondement);
}

void ChargeProduitPEE(const std::string& Personne, const std::string& TypePlan)
{
    const std::string produit = "PEE  " + TypePlan;
    if (charge("PEE  " + TypePlan + CodeSocieteCourante + Personne + "000", ProduitPEE.octets))
        return;
    writeBufferText(ProduitPEE.octets.data(), 8, produit);
    writeBufferText(ProduitPEE.octets.data() + kOctetSociete, 8, CodeSocieteCourante);
}

void ChargeProduitPEEPEI()
{
    if (charge("PEEPEI  " + CodeSocieteCourante + CodePersonneCourante + "000", ProduitPEEPEI.octets))
        return;
    writeBufferText(ProduitPEEPEI.octets.data(), 8, "PEEPEI  ");
    writeBufferText(ProduitPEEPEI.octets.data() + kOctetSociete, 8, CodeSocieteCourante);
    writeBufferText(ProduitPEEPEI.octets.data() + kOctetPersonne, 9, CodePersonneCourante);
}

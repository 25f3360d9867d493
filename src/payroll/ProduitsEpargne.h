#pragma once

#include "payroll/MargesLegales.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <map>
#include <optional>
#include <vector>

// The company savings plans of a person: the leading bytes of their PRODUITS
// rows, read in place. Texts are a length byte and their characters; reals
// are 4-byte floats.

// PEE of a plan type: key "PEE  " + type + company + person + "000".
struct TProduitPEE {
    static constexpr size_t kTaille = 2151;
    std::array<uint8_t, kTaille> octets{};

    std::string codeProduit() const; // "PEE  " and the plan type
    std::string codeSociete() const;
    std::string codePersonne() const;
    float abondement() const; // employer top-up of the year
    float montantCapital() const; // added to the plan's capital by the retirement tables
    void fixeAbondement(float montant);
};
extern TProduitPEE ProduitPEE;

// Inter-company PEE/PEI: key "PEEPEI  " + company + person + "000"; 40 years
// with their amounts and employer top-ups.
struct TProduitPEEPEI {
    static constexpr size_t kTaille = 673;
    static constexpr int kEntrees = 40;
    static constexpr size_t kOctetAnnees = 32;
    static constexpr size_t kOctetAbondements = 512;
    std::array<uint8_t, kTaille> octets{};

    std::string codeProduit() const;
    std::string codeSociete() const;
    std::string codePersonne() const;
    // Entry 1 to 40; 0 outside. Inline: a statement reads the 40 years.
    int32_t annee(int entree) const
    {
        if (entree < 1 || entree > kEntrees)
            return 0;
        int32_t valeur;
        std::memcpy(&valeur, octets.data() + kOctetAnnees + 4 * size_t(entree - 1), sizeof valeur);
        return valeur;
    }
    float montant(int entree) const;
    float abondement(int entree) const
    {
        if (entree < 1 || entree > kEntrees)
            return 0;
        float valeur;
        std::memcpy(&valeur, octets.data() + kOctetAbondements + 4 * size_t(entree - 1), sizeof valeur);
        return valeur;
    }
    void fixeEntree(int entree, int32_t annee, float montant, float abondement);
};
extern TProduitPEEPEI ProduitPEEPEI;

// The records the loaders give for a missing row: zero but for the product
// and company codes (PEE/PEI: and the person's).
void VideProduitPEE(TProduitPEE& produit, const std::string& TypePlan, const std::string& Societe);
void VideProduitPEEPEI(TProduitPEEPEI& produit, const std::string& Societe, const std::string& Personne);

// Loads ProduitPEE for that person and plan type in the open company. The key
// is the plain concatenation of its parts; a row counts only when its key is
// exactly that one. Otherwise the record is zero but for its product and
// company codes.
void ChargeProduitPEE(const std::string& Personne, const std::string& TypePlan);

// Loads ProduitPEEPEI of CodePersonneCourante in the open company, the same
// way; a missing row leaves the product, company and person codes.
void ChargeProduitPEEPEI();

// The open company's savings plan rows that a statement reads (PRODUITS keys
// "PERCOSOC", "PEE  SOC" and "PEEPEI  ", then the company's code), read once
// in three walks: for a key, the PRODUITS buffer as the search of that key
// leaves it when it finds a row of that very key. It holds plain keys only
// (ASCII without lower case: the index orders them as their bytes), and only
// when a read fills every byte a plan record takes; otherwise it cannot tell.
// The PRODUITS buffer is given back as it was. A run's: made by the run,
// gone with it.
class ProduitsSociete {
public:
    // The plans of those keys, in that order: "PERCOSOC", "PEE  SOC", "PEEPEI  ".
    enum Plan {
        PERCO,
        PEE,
        PEEPEI,
    };

    ProduitsSociete();
    // The buffer a search of exactly `cle` leaves when it finds that key;
    // null when that search finds no row of that key; nothing when this
    // cannot tell (the caller searches).
    std::optional<const std::vector<uint8_t>*> ligne(const std::string& cle) const;
    // True when `plan` of the company `societe` has no row at all, and the
    // key of the person `personne` (a plan's key, then the person's code and
    // its sequence) is plain: `ligne` then gives null for that key, which
    // need not be built.
    bool aucune(Plan plan, std::string_view societe, std::string_view personne) const;
    // What the loaders then give (the PEE/PEI record without the person's
    // code): the records of a missing row of this company, made once.
    const TProduitPEE& peeVide() const { return peeVide_; }
    const TProduitPERCO& percoVide() const { return percoVide_; }
    const TProduitPEEPEI& peepeiVide() const { return peepeiVide_; }

private:
    std::string societe_; // the company whose rows these are
    std::vector<std::string> prefixes_; // by Plan
    bool complet_ = true;
    std::map<std::string, std::vector<uint8_t>> lignes_; // by key, the first row of each
    std::array<bool, 3> vides_{}; // by Plan: no key of lignes_ begins with its prefix
    TProduitPEE peeVide_;
    TProduitPERCO percoVide_;
    TProduitPEEPEI peepeiVide_;
};

// The loaders above with the run's rows: `produits` answers when it can
// (null: the row is searched).
void ChargeProduitPEE(const std::string& Personne, const std::string& TypePlan, const ProduitsSociete* produits);
void ChargeProduitPEEPEI(const ProduitsSociete* produits);

// The bytes of the PRODUITS row of exactly that key: the run's copy when
// `produits` holds it, else the PRODUITS buffer after a search; null when
// there is no such row.
const uint8_t* LigneProduit(const std::string& cle, const ProduitsSociete* produits);

// The employer top-ups of a person's savings plans that a salaried statement
// reads: those of the statement's plans (simulated: "PEE  SIM" and
// "PERCOSIM"; else "PEE  SOC", "PERCOSOC" and the inter-company plan).
struct AbondementsEtat {
    float pee = 0;
    float perco = 0;
    // Not simulated: the inter-company plan's top-ups other than 0 of the
    // entries of the working year, in entry order.
    std::vector<float> peepei;
};
// Those of `personne` of the open company, read as the loaders read their
// records (`produits`: the run's rows, or null), for the working year
// `annee` (4 characters). ProduitPEE, ProduitPEEPEI and ProduitPERCO are
// left as they are.
AbondementsEtat LitAbondementsEtat(const std::string& personne, bool simule, const std::string& annee,
                                   const ProduitsSociete* produits);

/*
 * Holds the page numbering settings shared by the whole print and advances the page counter. The
 * settings come from the "Numerotation" section, with the selected company's name standing in for
 * a missing folder name. That company must therefore be set before the settings are read.
 */
#include "print/Numerotation.h"

#include "platform/text/Encodage.h"
#include "print/SysVek.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/OrdreImpression.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/Champs.h"

TOptionsNumerotation OptionsNumerotation;
std::unique_ptr<TDetailSociete> SocieteNumerotation;

namespace {

std::string nomSocieteParDefaut()
{
    return SocieteNumerotation ? NettoieChaine(SocieteNumerotation->Nom(), 2) : std::string();
}

} // namespace

// The constructor, which reads the table, is in TDetailSociete.cpp.
std::string TDetailSociete::Nom() const
{
    // The live buffer serves only to locate the field: its offset there is applied to the copy,
    // which is why both sizes must match.
    RecordBuffer* societe = recordBuffer("SOCIETE");
    if (!societe || copie_.size() != societe->size())
        return {};
    const auto champ = societe->fieldBytes(societe::NOMSOCIETE);
    const size_t debut = static_cast<size_t>(champ.data() - societe->data());
    return readBufferText(copie_.data() + debut, static_cast<int>(champ.size()));
}

std::string CleNomDossier()
{
    // The private-client code of the wealth studies is never set here.
    return "Dossier";
}

void LitReglagesNumerotation()
{
    const IniFile sys = SysVek();
    OptionsNumerotation.TypeNumerotation = ChaineEnEntier(NettoieChaine(sys.lit("Numerotation", "Type", "0"), 3));
    OptionsNumerotation.NomDossier = CoupeCaracteres(sys.lit("Numerotation", CleNomDossier(), nomSocieteParDefaut()), 50);
}

bool LitOptionsNumerotation()
{
    // The print order is loaded even when numbering turns out to be off.
    ChargeOrdreImpression((CheminSysVek().parent_path() / "OrdreImpression.vek").string());
    LitReglagesNumerotation();
    return OptionsNumerotation.TypeNumerotation != 0;
}

std::string NumeroPageSuivant(std::string& compteur)
{
    // The counter is kept whole: page 1000 stays 1000.
    compteur = std::to_string(ChaineEnEntier(NettoieChaine(compteur, 3)) + 1);
    // The counter has advanced either way: from "9" it becomes "10", returned for type 5 (4 + 1),
    // while type 3 gives "-1".
    return (OptionsNumerotation.TypeNumerotation & 4) ? compteur : std::string("-1");
}

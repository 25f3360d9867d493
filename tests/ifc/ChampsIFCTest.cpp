/*
 * Checks that named fields of five record buffers lie where the table below says and keep their
 * values through the store. One table of roles drives it all: the layout is compared first, then
 * every value is written and its raw bytes are read, then the records are stored, the buffers
 * cleared, and the values read again through the accessors. A second test does the same in memory
 * for the option flags of an agreement, checking their bytes and that they do not disturb one
 * another.
 */
#include "IFCTestSupport.h"

#include "services/tables/CatalogueTables.h"
#include "services/tables/Champs.h"

#include <cstring>
#include <variant>

namespace {

// One mapped role: where the catalogue puts it and a value to store.
struct Role {
    const char* nom;
    // Points at one of the global buffers, so all roles of a table write into the same record.
    RecordBuffer* tampon;
    int champ;
    // Element within the field, counted from 1; single fields use 1. The 84-byte turnover field
    // holds 84 / 4 = 21 reals, so index 21 is its last.
    int indice;
    FieldKind genre;
    // For text this is one byte more than the characters it can hold: 6 for a five-character code.
    int taille; // bytes of the whole field
    // Elements of one array share this offset: NBMOISA and NBMOISB both give 26, and indice tells
    // them apart.
    int offset; // of the field in the buffer
    // The type held here picks the accessor, so it must agree with genre. Reals are float, not
    // double, so that a value like 0.333f comes back exactly equal from its four bytes.
    std::variant<std::string, int, float> valeur;
};

class ChampsIFCTest : public IFCTest { };

// All rows are written before any is checked, so two rows must not name the same element, and
// overlapping fields would spoil each other's values. Neighbours show how tightly they lie: CODCCN
// ends at 542 + 6 = 548 where the turnover rates start, and these end at 548 + 84 = 632 where
// AGEIFC starts. Values of key fields are also used in the lookups of the first test, so both must
// change together.
const Role kRoles[] = {
    {"SOCIETE CODCCN", &SOCIETE, societe::CODCCN, 1, FieldKind::Text, 6, 542, std::string("01486")},
    {"SOCIETE turnover cat 3 band 7", &SOCIETE, societe::TauxTurnover, 21, FieldKind::Real, 84, 548, 0.125f},
    {"SOCIETE turnover cat 1 band 1", &SOCIETE, societe::TauxTurnover, 1, FieldKind::Real, 84, 548, 0.25f},
    {"SOCIETE AGEIFC1", &SOCIETE, societe::AGEIFC, societe::AGEIFC1, FieldKind::Integer, 4, 632, 63},
    {"SOCIETE AGEIFC2", &SOCIETE, societe::AGEIFC, societe::AGEIFC2, FieldKind::Integer, 4, 632, 66},
    {"SOCIETE choice", &SOCIETE, societe::ChoixDepartIFC, 1, FieldKind::Text, 2, 636, std::string("4")},
    {"SOCIETE ETATFICHE", &SOCIETE, societe::ETATFICHE, 1, FieldKind::Text, 2, 946, std::string("E")},
    {"SOCIETE ACTU", &SOCIETE, societe::ACTU, 1, FieldKind::Real, 4, 978, 0.0175f},
    {"SOCIETE medal years 4", &SOCIETE, societe::ANNEEMEDAILLE, 4, FieldKind::Integer, 8, 1001, 40},
    {"SOCIETE medal months 2", &SOCIETE, societe::MOISMEDAILLE, 2, FieldKind::Real, 16, 1009, 1.5f},
    {"SOCIETE medal amount 3", &SOCIETE, societe::MONTANTMEDAILLE, 3, FieldKind::Real, 16, 1025, 800.0f},
    {"SOCIETE EXOCHARGESOC", &SOCIETE, societe::EXOCHARGESOC, 1, FieldKind::Text, 2, 1041, std::string("O")},
    {"SOCIETE MEDANCENTREPRISE", &SOCIETE, societe::MEDANCENTREPRISE, 1, FieldKind::Text, 2, 1043,
     std::string("N")},
    {"CLISOC CODCLI", &CLISOC, clisoc::CODCLI, 1, FieldKind::Text, 10, 0, std::string("000000042")},
    {"CLISOC CODSOC", &CLISOC, clisoc::CODSOC, 1, FieldKind::Text, 9, 10, std::string("01000007")},
    {"CLISOC DateEntreprise", &CLISOC, clisoc::DateEntreprise, 1, FieldKind::Text, 9, 19, std::string("20050101")},
    {"CLISOC category", &CLISOC, clisoc::CATEGORIE, 1, FieldKind::Text, 2, 60, std::string("3")},
    {"CLISOC Dirigeant", &CLISOC, clisoc::Dirigeant, 1, FieldKind::Text, 2, 64, std::string("1")},
    {"CLISOC TauxProgression", &CLISOC, clisoc::TauxProgression, 1, FieldKind::Real, 4, 82, 0.02f},
    {"CLISOC NbCotisee", &CLISOC, clisoc::AnneesAnterieures, clisoc::NbCotisee, FieldKind::Integer, 4, 86, 12},
    {"CLISOC NbAnciennete", &CLISOC, clisoc::AnneesAnterieures, clisoc::NbAnciennete, FieldKind::Integer, 4, 86, 3},
    {"CLISOC agreement", &CLISOC, clisoc::CodeConvention, 1, FieldKind::Text, 6, 96, std::string("00047")},
    {"CLISOC Qualification", &CLISOC, clisoc::Qualification, 1, FieldKind::Text, 2, 124, std::string("4")},
    {"CLISOC AgeRetraitePrevu", &CLISOC, clisoc::AgeRetraitePrevu, 1, FieldKind::Integer, 2, 126, 64},
    {"CLISOC MARQUE", &CLISOC, clisoc::MARQUE, 1, FieldKind::Text, 2, 130, std::string("E")},
    {"CLISOC IFCMANUEL", &CLISOC, clisoc::IFCMANUEL, 1, FieldKind::Text, 2, 150, std::string("O")},
    {"CLISOC AgeDepartVolontaire", &CLISOC, clisoc::AgeDepartVolontaire, 1, FieldKind::Integer, 2, 160, 64},
    {"CLISOC AgeMiseRetraite", &CLISOC, clisoc::AgeMiseRetraite, 1, FieldKind::Integer, 2, 162, 67},
    {"CLISOC NOM", &CLISOC, clisoc::NOM, 1, FieldKind::Text, 21, 282, std::string("Hélène")},
    {"CLISOC PRENOM", &CLISOC, clisoc::PRENOM, 1, FieldKind::Text, 21, 303, std::string("Zoé")},
    {"CLISOC Sexe", &CLISOC, clisoc::Sexe, 1, FieldKind::Text, 2, 345, std::string("2")},
    {"CLISOC DateNaiss", &CLISOC, clisoc::DateNaiss, 1, FieldKind::Text, 9, 448, std::string("19700101")},
    {"CLISOC Salaire", &CLISOC, clisoc::Salaire, 1, FieldKind::Real, 4, 618, 36600.0f},
    {"CCN code", &CCN, ccn::CCN, 1, FieldKind::Text, 6, 0, std::string("01234")},
    {"CCN LIBLONG", &CCN, ccn::LIBLONG, 1, FieldKind::Text, 61, 6, std::string("Métallurgie")},
    {"CCN MARQUE", &CCN, ccn::MARQUE, 1, FieldKind::Text, 2, 328, std::string("E")},
    {"IFC CODE", &IFC, ifc::CODE, 1, FieldKind::Text, 6, 0, std::string("01234")},
    {"IFC SEQUENCE", &IFC, ifc::SEQUENCE, 1, FieldKind::Text, 4, 6, std::string("007")},
    {"IFC Qualification", &IFC, ifc::Qualification, 1, FieldKind::Text, 2, 10, std::string("2")},
    {"IFC TypeDepart", &IFC, ifc::TypeDepart, 1, FieldKind::Text, 2, 12, std::string("3")},
    {"IFC AGEFIN", &IFC, ifc::AGE, ifc::AGEFIN, FieldKind::Integer, 4, 14, 65},
    {"IFC ANCDEB", &IFC, ifc::ANC, ifc::ANCDEB, FieldKind::Integer, 4, 18, 10},
    {"IFC ANCCATFIN", &IFC, ifc::ANCCAT, ifc::ANCCATFIN, FieldKind::Integer, 4, 22, 99},
    {"IFC NBMOISA", &IFC, ifc::NBMOIS, ifc::NBMOISA, FieldKind::Real, 8, 26, 2.5f},
    {"IFC NBMOISB", &IFC, ifc::NBMOIS, ifc::NBMOISB, FieldKind::Real, 8, 26, 0.333f},
    {"IFC ANDEB", &IFC, ifc::ANDEB, 1, FieldKind::Real, 4, 34, 11.0f},
    {"IFC MAX", &IFC, ifc::MAX, 1, FieldKind::Real, 4, 38, 999.0f},
    {"IFC MARQUE", &IFC, ifc::MARQUE, 1, FieldKind::Text, 2, 42, std::string("E")},
    {"MORTALIT table", &MORTALIT, mortalit::TABLE, 1, FieldKind::Text, 7, 0, std::string("TD1416")},
    {"MORTALIT sex", &MORTALIT, mortalit::SEXE, 1, FieldKind::Text, 2, 7, std::string("F")},
    {"MORTALIT age", &MORTALIT, mortalit::AGE, 1, FieldKind::Text, 4, 9, std::string("045")},
    {"MORTALIT survivors", &MORTALIT, mortalit::SURVIVANTS, 1, FieldKind::Real, 4, 13, 98123.0f},
};

// Stores the value with the setter for its type. get_if gives null for a type not held, so the
// last branch is left with float. Text takes no index, which is why text roles have indice 1.
void ecrit(const Role& r)
{
    if (const auto* t = std::get_if<std::string>(&r.valeur))
        r.tampon->setText(r.champ, *t);
    else if (const auto* i = std::get_if<int>(&r.valeur))
        r.tampon->setInteger(r.champ, static_cast<int16_t>(*i), r.indice);
    else
        r.tampon->setReal(r.champ, std::get<float>(r.valeur), r.indice);
}

// Reads back through the matching getter, the mirror of ecrit(). Reals are compared exactly, since
// they are stored at the same precision.
void verifie(const Role& r)
{
    if (const auto* t = std::get_if<std::string>(&r.valeur))
        EXPECT_EQ(r.tampon->text(r.champ), *t);
    else if (const auto* i = std::get_if<int>(&r.valeur))
        EXPECT_EQ(r.tampon->integer(r.champ, r.indice), *i);
    else
        EXPECT_EQ(r.tampon->real(r.champ, r.indice), std::get<float>(r.valeur));
}

// The value's bytes where the catalogue puts them.
void verifieOctets(const Role& r)
{
    const uint8_t* p = r.tampon->data() + r.offset;
    if (const auto* i = std::get_if<int>(&r.valeur)) {
        // Integers take two bytes: AGEIFC2, index 2 at offset 632, starts at byte 634.
        const uint8_t* e = p + 2 * (r.indice - 1);
        // The low byte comes first, and the cast to 16 bits brings back the sign of a negative
        // value.
        EXPECT_EQ(static_cast<int16_t>(e[0] | (e[1] << 8)), *i);
    } else if (const auto* f = std::get_if<float>(&r.valeur)) {
        float v;
        // Reals take four bytes, so turnover rate 21 starts at 548 + 80 = 628. Copying is needed
        // because a field may start at an odd offset, such as 1009, where reading through a float
        // pointer would not be allowed.
        std::memcpy(&v, p + 4 * (r.indice - 1), 4);
        EXPECT_EQ(v, *f);
    } else {
        const std::string t = std::get<std::string>(r.valeur);
        // Leaves out the field's last byte, so a 6-byte field is read as at most five characters.
        EXPECT_EQ(readBufferText(p, r.taille - 1), t);
    }
}

TEST_F(ChampsIFCTest, EveryMappedFieldLiesWhereTheCatalogueSaysAndSurvivesTheStore)
{
    for (const Role& r : kRoles) {
        SCOPED_TRACE(r.nom);
        const FieldLayout* f = r.tampon->layout().field(r.champ);
        // Stops the whole test on an unknown field, as the next lines read through the pointer.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, r.genre);
        EXPECT_EQ(f->size, r.taille);
        EXPECT_EQ(f->offset, r.offset);
    }
    for (RecordBuffer* b : {&SOCIETE, &CLISOC, &CCN, &IFC, &MORTALIT})
        b->clear();
    // Writes everything before the first byte is checked; checking each value right after its own
    // write would miss a later field overwriting it.
    for (const Role& r : kRoles)
        ecrit(r);
    for (const Role& r : kRoles) {
        SCOPED_TRACE(r.nom);
        verifieOctets(r);
    }
    // These two parts form the company code "01" + "000007" = "01000007", the key looked up below
    // and the value held in CLISOC's CODSOC.
    SOCIETE.setText(societe::NUMCOMMER, "01");
    SOCIETE.setText(societe::NUMSOC, "000007");
    for (const char* table : {"SOCIETE", "CLISOC", "CCN", "IFC", "MORTALIT"})
        ajoute(table);
    // Empties the buffers again, so the values checked at the end can only come from the stored
    // records.
    for (RecordBuffer* b : {&SOCIETE, &CLISOC, &CCN, &IFC, &MORTALIT})
        b->clear();
    // Compound keys are their parts joined without a separator: "000000042" + "01000007" for
    // CLISOC, "01234" + "007" for IFC, "TD1416" + "F" + "045" for MORTALIT. The results are not
    // tested here; a lookup that finds nothing would show up as wrong values in the loop below.
    HLitRecherche("SOCIETE", "CODSOC", "01000007");
    HLitRecherche("CLISOC", "CODCLISOC", "00000004201000007");
    HLitRecherche("CCN", "CCN", "01234");
    HLitRecherche("IFC", "CLEIFC", "01234007");
    HLitRecherche("MORTALIT", "SIGLE", "TD1416F045");
    for (const Role& r : kRoles) {
        SCOPED_TRACE(r.nom);
        verifie(r);
    }
}

TEST_F(ChampsIFCTest, AgreementOptionsSitInTheirFlagOrder)
{
    CCN.clear();
    // The first option is set alone and read through its own function before the others are
    // written, so that function cannot be reading a neighbour's flag.
    setOptionConvention(CCN, OptionConvention::NonTraitee, "O");
    EXPECT_EQ(drapeauConventionNonTraitee(CCN), "O");
    // Starts at 2 to leave the first option as set. Odd numbers get "O" and even ones "N", so a
    // flag shifted by one place would show the wrong letter.
    for (int n = 2; n <= kOptionsConvention; ++n)
        setOptionConvention(CCN, static_cast<OptionConvention>(n), n % 2 ? "O" : "N");
    const std::span<const uint8_t> bloc = CCN.fieldBytes(ccn::OptionsConvention);
    for (int n = 1; n <= kOptionsConvention; ++n) {
        SCOPED_TRACE(n);
        const auto o = static_cast<OptionConvention>(n);
        // Each option takes two bytes from byte 3 of the block on, a 1 and then its letter: option
        // 1 is at bytes 3 and 4, option 2 at 5 and 6, option 5 at 11 and 12.
        const size_t octet = 3 + 2 * static_cast<size_t>(n - 1);
        EXPECT_EQ(bloc[octet], 1);
        EXPECT_EQ(bloc[octet + 1], n == 1 || n % 2 ? 'O' : 'N');
        // Only "O" counts as active; an option holding "N" is set but not active.
        EXPECT_EQ(optionActive(CCN, o), n == 1 || n % 2 == 1);
    }
    // Flags do not overlap: clearing one leaves its neighbours.
    setOptionConvention(CCN, OptionConvention::CadresAvant1977, "");
    // A cleared option reads back as empty text, which is distinct from an explicit "N".
    EXPECT_EQ(optionConvention(CCN, OptionConvention::CadresAvant1977), "");
    EXPECT_EQ(optionConvention(CCN, OptionConvention::MaximumPlafondAgirc), "N");
    EXPECT_EQ(optionConvention(CCN, OptionConvention::SurPlafondSecu), "N");
}

} // namespace

#pragma once

#include <array>
#include <cstdint>
#include <string>

// A person's situation, read by the pension calculators: either a person of a
// company (CLISOC and SOCIETE rows) or a private client (CLIENT and REVENUS
// rows, with the spouse's CLIENT row). Fields in their stored order.
struct RecSituationClient {
    std::string personCode; // 9
    std::string companyCode; // 8; eight blanks for a private client
    std::string kind; // "PE" person of a company, "SY" private client
    std::string familySituation; // 1
    int32_t dependentChildren = 0;
    std::string birthDate; // YYYYMMDD
    std::string spouseBirthDate;
    std::string sex; // 1
    std::string spouseSex;
    int32_t retirementAge = 0;
    int32_t children = 0;
    std::string code5; // 5
    std::string spouseCode5;
    std::string marriageDate;
    int32_t marriageYears = 0;
    int32_t spouseMarriageYears = 0;
    std::array<float, 3> values1{};
    std::array<float, 4> contributionRates{};
    std::array<float, 3> values2{};
    std::string firstFund; // 5
    std::string secondFund; // 5
    std::string name; // 30
    std::string spouseName;
    std::string name2;
    std::string spouseName2;
    std::string firstName;
    std::string spouseFirstName;
    std::string referenceDate; // YYYYMMDD
    std::string rank; // 9th character of the person code
    std::string codePrefix; // first two characters of the person code
    std::string flag; // 1
    std::string spouseFlag;
    float salaries = 0; // income code "40001"
    float income40014 = 0;
    float income40015 = 0;
    float kept = 0; // always 0
    float income40017 = 0;
};

// Whether the person loaded last (of a company or a private client) is
// married ("M"; false when there is no such person): set by each
// ChargeSituationClient; read by the pension calculators.
extern bool AvecReversion;

// Fills `situation` for `personne` (empty: the person of the CLISOC, resp.
// CLIENT, buffer) of company `societe`, or of the private client `personne`
// when `societe` is blank. A person without a row leaves it cleared. The
// CLIENT and CLISOC buffers are kept.
void ChargeSituationClient(RecSituationClient& situation, const std::string& personne, const std::string& societe);

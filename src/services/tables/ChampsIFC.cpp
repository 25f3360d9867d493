/*
 * Reads and writes single flags of the CCN options block, finding each one's two bytes with
 * octetOptionConvention and leaving text conversion to the buffer helpers.
 */
#include "services/tables/ChampsIFC.h"

#include "services/tables/Enregistrement.h"

static_assert(octetOptionConvention(OptionConvention::NonTraitee) == kOctetDrapeauConventionNonTraitee);

std::string optionConvention(const RecordBuffer& tampon, OptionConvention option)
{
    const std::span<const uint8_t> bloc = tampon.fieldBytes(ccn::OptionsConvention);
    const auto octet = static_cast<size_t>(octetOptionConvention(option));
    // Both the length byte and its character must fit: SurPlafondSecu (12) sits at bytes 25 and
    // 26, so the block needs 27 bytes.
    if (bloc.size() < octet + 2)
        return {};
    return readBufferText(bloc.data() + octet, 1);
}

void setOptionConvention(RecordBuffer& tampon, OptionConvention option, std::string_view valeur)
{
    const std::span<uint8_t> bloc = tampon.fieldBytes(ccn::OptionsConvention);
    const auto octet = static_cast<size_t>(octetOptionConvention(option));
    if (bloc.size() >= octet + 2)
        writeBufferText(bloc.data() + octet, 1, valeur);
}

bool optionActive(const RecordBuffer& tampon, OptionConvention option)
{
    // The option's text is "O" exactly when its one byte is 'O' (ASCII): no
    // other Windows-1252 byte reads as "O".
    const std::span<const uint8_t> bloc = tampon.fieldBytes(ccn::OptionsConvention);
    const auto octet = static_cast<size_t>(octetOptionConvention(option));
    // The length is tested too, so an 'O' left behind a zero length does not count as active.
    return bloc.size() >= octet + 2 && bloc[octet] >= 1 && bloc[octet + 1] == 'O';
}

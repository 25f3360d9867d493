/*
 * Calls ExporteQuillane with a recording gateway and requires exactly one command, a notice that
 * the function is not available yet.
 */
#include "exchange/EchangeDossier.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(EchangeDossier, EntriesNotBuiltYetSaySo)
{
    GatewayRecorder gateway;
    ExporteQuillane();
    ASSERT_EQ(gateway.log().size(), 1u);
    for (const std::string& commande : gateway.log())
        EXPECT_EQ(commande.rfind("INFO,Cette fonction n'est pas encore disponible : ", 0), 0u) << commande;
}

} // namespace

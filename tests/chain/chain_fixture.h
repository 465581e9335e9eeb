// A Form1 with its chain created, and the recording fake, for chain tests.
#pragma once

#include "core/form1.h"
#include "chain/seed_chain.h"
#include "tests/support/fake_services.h"

namespace kelmoth::testing {

struct ChainScene {
    Form1 form;
    FakeServices services;
    explicit ChainScene(bool seeded = true) {
        form.Chain.assign(kChainLength, ChainLink{});
        if (seeded) SeedChain(form, services);
        services.log.clear();
    }
    ChainLink& link(int index) { return form.Chain.at(static_cast<std::size_t>(index)); }
};

}  // namespace kelmoth::testing

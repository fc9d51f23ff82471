// The plug-in chain as part of a copied video effect set: a set read from an
// object holds its own copy of the object's chain (its entries keep their
// plug-in users while the set lives), and a set given to another object
// appends copies of those entries after the object's own.
#pragma once

class IEffectTransferServices;

// The effect transfer's services with the chain as the set's own part;
// installed at start-up.
IEffectTransferServices& PluginChainEffectTransfer();

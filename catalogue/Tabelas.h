// The catalogue's tables in the schema registry.
#pragma once

namespace catalogue {

// Registers the extra barcodes of products and adds the catalogue's columns to the product,
// warehouse, supplier-product, family, customer and supplier tables that lower libraries
// registered (call after theirs; a second call does nothing).
void registaTabelas();

}  // namespace catalogue

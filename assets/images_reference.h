// The decode plan with the blurs written out byte by byte; decode_assets
// must leave exactly the same images.
#pragma once

void decode_assets_reference();

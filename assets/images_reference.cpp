// The same plan as decode_assets, only the blurs differ.
#include "assets/images_reference.h"

#include "assets/images.h"
#include "fx/blur_reference.h"

void decode_assets_reference()
{
    run_decode_plan({blur_320_reference, blur_20_reference, blur_256_reference, blur_46_reference});
}

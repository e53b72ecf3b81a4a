#pragma once
// Resampling of chart pictures: Lanczos-3 for the best quality, a triangle filter for speed.
// Filters that change a picture's size (resize, crop, tile, zoom) and the smooth crop use it.

class TBitmap;

enum TResampleQuality { rqBest, rqFast };

// Resamples source into target's current size, both made 24-bit; nothing unless both are at
// least 2 x 2 pixels.
void ResampleBitmap(TBitmap& source, TBitmap& target, TResampleQuality quality = rqBest);

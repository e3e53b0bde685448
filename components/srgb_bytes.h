// The sRGB (IEC 61966-2-1) encoding of a linear component, as the byte a picture stores.
#pragma once

// The encoding of c in 0..1.
double SrgbEncode(double c);

// The byte of c in 0..1: round(255 x SrgbEncode(c)), half away from zero.
int SrgbByteByFormula(double c);

// The same byte, found among the 255 places where it steps up instead of by a power per
// component; what the diagram pictures use, since they encode every pixel.
int SrgbByte(double c);

// The smallest c in 0..1 whose byte is b (1..255).
double SrgbByteStep(int b);

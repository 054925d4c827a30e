// Number truncation in single precision, as the audio delays and displayed values use it.
#pragma once

class NumberUtils {
  public:
    // num with `unit` decimals kept, the rest cut off (toward zero).
    static float ToDecimal(float num, int unit);
    // multiplier·num truncated toward zero.
    static int ToInt(float num, float multiplier);
};

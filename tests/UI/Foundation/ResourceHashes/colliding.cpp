// "Aa" and "BB" hash alike (65 x 31 + 97 = 66 x 31 + 66), so these two names collide.
const char* namedResourceList[] = {
    "Aa_png",
    "logo_png",
    "BB_png"
};

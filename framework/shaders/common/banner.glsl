// ============================================================================================
// TarnFX common
// The shared shader library of every TarnFX effect: framework uniforms and field accessors,
// coordinates, hashes and noise, premultiplied colour, the person-field light model and the
// brand kit. Expects `resolution`, `time`, `inputTexture` and the framework parameters `Scope`,
// `Mask_Source`, `Luma_Key` and `Inertia` to be declared before it. Colours are premultiplied
// RGBA unless a name says straight; every accessor takes uv (0..1, origin bottom left).
// ============================================================================================

#define PI 3.14159265359
#define TAU 6.28318530718

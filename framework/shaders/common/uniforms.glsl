// Framework uniforms: the textures and values the framework binds for each pass. A program may
// leave the ones of features its effect did not switch on unset; read them through the
// accessors in fields.glsl.

uniform vec2 maxUV;          // input texture coordinate = uv * maxUV
uniform sampler2D maskField; // r mask, g small blur, b large blur, a luma
uniform vec2 fieldTexel;     // one maskField texel in uv
uniform float beatClock;     // host bars elapsed, fractional

uniform sampler2D motionField; // r motion history, g raw motion, b luma
uniform sampler2D physField;   // rg body velocity (uv/s), ba spring displacement (uv)

uniform sampler2D stateTex; // the effect's memory from the previous frame
uniform vec2 stateTexel;
uniform float stateDt;
uniform int stateIter;

uniform sampler2D echoTex0; // past frames, newest first
uniform sampler2D echoTex1;
uniform sampler2D echoTex2;
uniform sampler2D echoTex3;
uniform vec4 echoAge;
uniform int echoCount;

uniform sampler2D preTex; // the pre-pass output
uniform vec2 preTexel;

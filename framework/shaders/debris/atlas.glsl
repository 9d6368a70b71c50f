// Piece atlas: a newly born piece's tile captures the square of the effect's picture it was cut
// from; every other tile keeps what it holds, so a piece carries its picture for its whole life.

uniform sampler2D fxTex;
uniform sampler2D prevAtlas;
uniform sampler2D s0Tex;
uniform sampler2D s2Tex;
uniform float aspect;

void main() {
    vec2 t = floor(uv * vec2(12.0, 8.0));
    int i = int(12.0 * t.y + t.x);
    vec4 s2 = texelFetch(s2Tex, ivec2(i, 0), 0);
    if (s2.z < 0.5) {
        fragColor = texture(prevAtlas, uv);
        return;
    }
    vec2 c = texelFetch(s0Tex, ivec2(i, 0), 0).xy;
    vec2 loc = fract(uv * vec2(12.0, 8.0)) * 2.0 - 1.0;
    fragColor = texture(fxTex, c + loc * s2.x * vec2(1.0 / aspect, 1.0));
}

// Plain copy of a texture over the whole target; linear filtering does any scaling.

uniform sampler2D src;

void main() {
    fragColor = texture(src, uv);
}

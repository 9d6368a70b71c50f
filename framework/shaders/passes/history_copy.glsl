// History capture: the visible image of the input, without the unused hardware margin.

uniform sampler2D inputTexture;
uniform vec2 maxUV;

void main() {
    fragColor = texture(inputTexture, uv * maxUV);
}

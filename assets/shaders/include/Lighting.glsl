// Forward lighting: ambient, the sun and up to four point lights, then distance fog. The point lights
// and the fog are built only into the programs for frames that have them (POINT_LIGHTS, FOG).
vec3 ForwardLighting(vec3 worldPos, vec3 normal) {
    vec3 n = normalize(normal);
    vec3 light = u_AmbientColor + u_SunColor * max(dot(n, u_SunDirection), 0.0);
#ifdef POINT_LIGHTS
    for (int i = 0; i < u_PointLightCount; ++i) {
        vec3 toLight = u_PointLightPosition[i].xyz - worldPos;
        float d = length(toLight);
        float fade = clamp(1.0 - d / u_PointLightPosition[i].w, 0.0, 1.0);
        light += u_PointLightColor[i] * max(dot(n, toLight / max(d, 1e-4)), 0.0) * fade * fade;
    }
#endif
    return light;
}

vec3 ApplyFog(vec3 color, vec3 worldPos) {
#ifdef FOG
    if (u_FogMode == 0) return color;
    float d = distance(worldPos, u_CameraPosition);
    float visible;
    if (u_FogMode == 1)
        visible = clamp((u_FogParams.z - d) / max(u_FogParams.z - u_FogParams.y, 1e-4), 0.0, 1.0);
    else if (u_FogMode == 2)
        visible = exp(-u_FogParams.x * d);
    else
        visible = exp(-(u_FogParams.x * d) * (u_FogParams.x * d));
    return mix(u_FogColor, color, visible);
#else
    return color;
#endif
}
